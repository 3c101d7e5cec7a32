#pragma once

// A stage played the way the game plays it: the test stage copied from its file, the main
// scene's managers, physics, the input system and the mouse stand-in of the desktop build.
// Shared by the rope tests and the rope benchmark.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_start.hpp"
#include "game/game_run.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/rope/hand_mark2.hpp"
#include "game/rope/line_collision.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/rope/system_input_controller.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/vibrator_bridge.hpp"

#ifndef ROPEWRAP_SOURCE_DIR
#define ROPEWRAP_SOURCE_DIR "."
#endif

namespace rw::test {

class StageHarness {
 public:
  static constexpr float kFrame = 1.0f / 60;

  // `edit` changes the stage file's JSON before it is loaded (from the file's own folder).
  explicit StageHarness(const std::string& stageFile = ROPEWRAP_SOURCE_DIR
                        "/assets/stages/test_stage.json",
                        const std::function<void(nlohmann::json&)>& edit = {},
                        std::shared_ptr<VibratorBridge> bridge = {})
      : run(Options(bridge ? std::move(bridge) : std::shared_ptr<VibratorBridge>(vibrator))) {
    ObjectRef main = scene.CreateObject("Main");
    gameManager = &main->AddComponent<game::GameManager>();
    vibration = &main->AddComponent<game::MoveVibrationManager>();
    controller = &main->AddComponent<game::SystemInputController>();

    SceneLoader loader(scene, registry);
    SceneFileOptions options;
    options.asTemplate = true;
    SceneFileResult loaded;
    if (edit) {
      std::ifstream in(stageFile, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      nlohmann::json json = nlohmann::json::parse(text.str());
      edit(json);
      const std::filesystem::path path(stageFile);
      loaded = loader.LoadText(json.dump(), path.filename().string(), options, path.parent_path());
    } else {
      loaded = loader.LoadFile(stageFile, options);
    }
    error = loaded.error;
    if (!loaded.Ok()) return;
    stage = scene.Instantiate(loaded.Root());
    stageManager = stage->GetComponent<game::StageManager>();
    rope = stage->GetComponent<game::LineRenderingManager>();
    line = stage->FindPath("InGame/Rope")->GetComponent<game::LineController>();
    collision = stage->FindPath("InGame/Rope")->GetComponent<game::LineCollision>();
    hand = stage->FindPath("InGame/Hand")->Handle();
    mark = hand->GetComponent<game::HandMark2>();
    camera = stage->FindPath("Camera")->GetComponent<Camera>();
    // The stage is started the way the game's stage start does it, without the title and
    // the fades around it: the flow's own tests play those.
    gameManager->SetEnabled(false);
    game::BeginStage(*stageManager, *rope,
                     {.game = gameManager.Get(),
                      .vibration = vibration.Get(),
                      .input = controller.Get(),
                      .tutorial = true});
    controller->SetActiveUpdate(true);
    Step();
  }
  bool Ok() const { return error.empty(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Step(kFrame);
  }
  Vec2 ToScreen(Vec2 world) const { return camera->WorldToScreenPoint(Vec3(world, 0)).XY(); }
  void Press(Vec2 world) {
    input.InjectMouseDown(ToScreen(world));
    finger_ = world;
    Step();
  }
  // The held finger moves linearly to `world`, one move per frame.
  void DragTo(Vec2 world, int frames) {
    const Vec2 from = finger_;
    for (int i = 1; i <= frames; ++i) {
      finger_ = from + (world - from) * (static_cast<float>(i) / static_cast<float>(frames));
      input.InjectMouseMove(ToScreen(finger_));
      Step();
    }
  }
  void Release() {
    input.InjectMouseUp(ToScreen(finger_));
    Step();
  }
  Vec2 HandPosition() const { return hand->Position().XY(); }
  game::GameStatus Status() const { return gameManager->GetGameStatus(); }

  // The stage is played by the hand alone: the pointer does not reach the interface.
  static game::RunOptions Options(std::shared_ptr<VibratorBridge> bridge) {
    game::RunOptions options;
    options.assets = ROPEWRAP_SOURCE_DIR "/assets";
    options.pointerToInterface = false;
    options.vibrator = std::move(bridge);
    return options;
  }

  // The device calls of the play, unless the harness was given a bridge of its own.
  std::shared_ptr<RecordingVibratorBridge> vibrator = std::make_shared<RecordingVibratorBridge>(26);
  game::GameRun run;
  ComponentRegistry& registry = run.registry;
  Scene& scene = run.scene;
  FrameLoop& loop = run.loop;
  Screen& screen = run.screen;
  InputSystem& input = run.input;
  PhysicsWorld& physics = run.physics;
  std::string error;

  Ref<game::GameManager> gameManager;
  Ref<game::MoveVibrationManager> vibration;
  Ref<game::SystemInputController> controller;
  ObjectRef stage;
  Ref<game::StageManager> stageManager;
  Ref<game::LineRenderingManager> rope;
  Ref<game::LineController> line;
  Ref<game::LineCollision> collision;
  ObjectRef hand;
  Ref<game::HandMark2> mark;
  Ref<Camera> camera;

 private:
  Vec2 finger_;
};

}  // namespace rw::test
