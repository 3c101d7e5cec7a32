/*
 * Checks the result panels shown at the end of a stage: how their captions are filled and how long
 * a marked button keeps pulsing. A hand-built scene supplies the stage, panels and buttons, and
 * each test initializes the controllers before it reads captions or steps frames. Time moves only
 * through the frame loop, so scales can be checked at chosen moments.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/registry.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/sprite_ui_button.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"

namespace rw::game {
namespace {

// A stage root with a success and a fail panel, each with three sprite buttons; the next
// and skip buttons pulse.
struct Panels {
  Scene scene;
  // Built from the scene, as the root is, so the scene must stay declared above both.
  FrameLoop loop{scene};
  ObjectRef root = scene.CreateObject("Stage");
  Ref<StageManager> stage = &root->AddComponent<StageManager>();
  Ref<SuccessUIController> success;
  Ref<FailUIController> fail;

  Panels() {
    auto panel = [&](const std::string& name, auto& controller, ButtonKind third) {
      ObjectRef object = scene.CreateObject(name, root);
      // The controller is a reference to the caller's Ref, so its type picks the component and
      // this assignment fills the member.
      controller = &object->AddComponent<std::remove_reference_t<decltype(*controller)>>();
      ObjectRef frame = scene.CreateObject(name + "Frame", object);
      controller->_frame = frame;
      auto button = [&](const std::string& n, ButtonKind kind) {
        auto& b = scene.CreateObject(name + n, frame)->AddComponent<SpriteUIButton>();
        b._buttonKind = kind;
        // True for the third button alone: with Next as the third kind, Replay and List stay
        // still.
        b._isZoomInOut = kind == third;
        return &b;
      };
      controller->_replayButton = button("Replay", ButtonKind::Replay);
      controller->_dispListButton = button("List", ButtonKind::List);
      return button("Third", third);
    };
    // Since C++17 the right side of an assignment runs first, so the panel call has set the
    // controller before the arrow reads it.
    success->_nextStageButton = panel("Success", success, ButtonKind::Next);
    fail->_skipButton = panel("Fail", fail, ButtonKind::Skip);
    success->_successText = &scene.CreateObject("SuccessCaption", root)->AddComponent<TextMesh>();
    fail->_failText = &scene.CreateObject("FailCaption", root)->AddComponent<TextMesh>();
  }
  void Seconds(double s) {
    // Rounds to whole frames: 0.5 s gives 30 steps, 10.25 s gives 615.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) loop.Step(1.0f / 60);
  }
};

// The stage settings as a stage file authors them.
StageSettingManager& Settings(Scene& scene, const std::string& captionsJson) {
  // The captions are spliced in as raw JSON members, already quoted and without a trailing comma.
  ComponentRegistry registry;
  RegisterGameComponents(registry);
  SceneLoader loader(scene, registry);
  const SceneFileResult loaded = loader.LoadText(
      R"({"objects": [{"name": "Settings", "components": [{"type": "StageSettingManager", "_zoomCameraSizeMin": 5, "_zoomCameraSizeMax": 6, )" +
          captionsJson + "}]}]}",
      "settings.json");
  EXPECT_TRUE(loaded.Ok()) << loaded.error;
  return *loaded.Root()->GetComponent<StageSettingManager>();
}

TEST(ResultPanels, CaptionsComeFromTheStageSettingsExactly) {
  for (const std::string text : {"  Well done!\n", ""}) {
    Panels p;
    // Dumping adds the quotes and escapes the newline, so the spaces and line break reach the
    // loader intact.
    const nlohmann::json quoted = text;
    StageSettingManager& settings = Settings(
        p.scene, "\"_successText\": " + quoted.dump() + ", \"_failText\": " + quoted.dump());
    p.success->Initialize(p.stage.Get(), &settings);
    p.fail->Initialize(p.stage.Get(), &settings);
    EXPECT_EQ(p.success->_successText->Text(), text);
    EXPECT_EQ(p.fail->_failText->Text(), text);
  }
  Panels none;  // no settings at all: empty captions
  // A non-empty start shows that the empty caption comes from Initialize.
  none.success->_successText->SetText("authored");
  none.success->Initialize(none.stage.Get(), nullptr);
  EXPECT_EQ(none.success->_successText->Text(), "");
}

TEST(ResultPanels, OnlyTheMarkedButtonPulsesAndNothingButItsDestructionStopsIt) {
  Panels p;
  p.success->Initialize(p.stage.Get(), nullptr);
  p.success->Initialize(p.stage.Get(), nullptr);  // a second start adds no second pulse
  p.success->SetActiveFrame(false);
  EXPECT_FALSE(p.success->_frame->ActiveSelf());
  p.Seconds(0.5);  // hidden, yet at the top of its first grow
  const SceneObject& next = p.success->_nextStageButton->Object();
  EXPECT_NEAR(next.LocalScale().x, 1.5f, 1e-3);
  EXPECT_EQ(p.success->_replayButton->Object().LocalScale().x, 1.0f);
  p.Seconds(0.5);
  EXPECT_NEAR(next.LocalScale().x, 1.0f, 1e-3);
  // Now 11.25 s in, a quarter into a one-second cycle, so the button is partway through growing
  // again.
  p.Seconds(10.25);
  EXPECT_GT(next.LocalScale().x, 1.1f);
  EXPECT_EQ(p.scene.Tweens().ActiveCount(), 1u);
  EXPECT_TRUE(p.success->_nextStageButton->IsPulsing());

  p.success->SetActiveFrame(true);
  EXPECT_TRUE(p.success->_nextStageButton->IsPulsing());
  // The buttons hang below the root and go with it; six frames later no tween is left.
  p.scene.Destroy(p.root);
  p.Seconds(0.1);
  EXPECT_EQ(p.scene.Tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace rw::game
