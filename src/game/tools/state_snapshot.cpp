/*
 * Turns the running game into one JSON object and keeps a file in step with it. StateSnapshot
 * starts at the GameManager and follows its references to the score, the stage, the screens and
 * the rope, while the camera, audio, input and button data come partly from the scene's systems.
 * It only reads, so it can be taken at any frame. StateFileWriter takes a snapshot at the end of
 * each frame, compares its text with the previous one and writes only on a difference.
 */
#include "game/tools/state_snapshot.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/ui_control_manager.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/rope/system_input_controller.hpp"
#include "game/ui/fade_ui_controller.hpp"
#include "game/ui/fade_ui_view.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/stage_list_view.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "game/ui/title_ui_view.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/file/file_io.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/sprite_button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {
namespace {

// A missing component counts as not shown. The test is on the whole hierarchy, so a panel that is
// active itself but sits under an inactive parent is not shown either.
template <class T>
bool Shown(const Ref<T>& component) {
  return component && component->Object().ActiveInHierarchy();
}

bool Shown(const ObjectRef& object) {
  return object && object->ActiveInHierarchy();
}

nlohmann::json Rect(Vec2 min, Vec2 size) {
  return nlohmann::json::array({min.x, min.y, size.x, size.y});
}

// Rectangle of a world sprite button on the screen, in screen pixels.
UiRect SpriteRect(const SpriteRenderer& sprite, const Camera& camera) {
  const Affine2 toWorld = sprite.SpriteToWorld();
  Vec2 lo{1e30f, 1e30f};
  Vec2 hi{-1e30f, -1e30f};
  // All four corners are mapped because a rotated sprite may have any of them outermost; the
  // result is the upright box around them. The bounds start inside out, so the first corner sets
  // both. Corners spanning x 100 to 140 and y 200 to 260 give min (100, 200) and size (40, 60).
  for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
    const Vec2 p = camera.WorldToScreenPoint(Vec3(toWorld.Apply(corner), 0)).XY();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo, hi - lo};
}

// Where the view sits in the window, in window points; the whole window when there is none.
nlohmann::json ViewInWindow(const Scene& scene) {
  const Screen fallback;
  const Screen* screen = scene.System<Screen>();
  if (!screen) screen = &fallback;
  // The size is the distance between the two mapped corners, not the mapped size: with corners at
  // (0, 50) and (400, 650) the rectangle is [0, 50, 400, 600].
  const Vec2 origin = screen->ViewToWindow({0, 0});
  return Rect(origin, screen->ViewToWindow(screen->Size()) - origin);
}

// Lists the active buttons of both kinds, interface and world sprite, in the order the scene walks
// its components. Disabled or covered ones are listed too, with `enabled` false. Both kinds are
// brought to screen pixels first, so that one hit test and one scaling serve them.
nlohmann::json Buttons(const Scene& scene) {
  const Screen fallback;
  const Screen* screen = scene.System<Screen>();
  if (!screen) screen = &fallback;
  const float scale = screen->UiScale();
  const Camera* camera = Camera::Main(scene);
  const UiSystem* ui = scene.System<UiSystem>();
  const InputSystem* input = scene.System<InputSystem>();
  const bool shielded = input && input->IsShielding();
  // Clickable, and the one a tap on its centre would reach: another screen over it (the
  // title, the list, an ad), or the shield after an ad, takes the tap.
  auto enabled = [&](const Component& c, bool clickable, const UiRect& r) {
    // The hit test takes the centre in screen pixels, so it has to use the rectangle before it is
    // divided by the scale. Comparing with the component's own address makes a button covered at
    // its centre disabled even if its edges are free. Without a UiSystem only the button's own
    // state and the shield decide.
    return clickable && !shielded && (!ui || ui->PressTargetAt(r.min + r.size * 0.5f) == &c);
  };
  nlohmann::json buttons = nlohmann::json::array();
  scene.ForEachComponent([&](const Component& c) {
    const SceneObject& object = c.Object();
    if (!object.ActiveInHierarchy()) return;
    UiRect r;
    bool clickable = false;
    if (const auto* button = dynamic_cast<const Button*>(&c)) {
      const auto* rect = object.GetComponent<RectTransform>();
      if (!rect) return;
      r = rect->ScreenRect(*screen);
      clickable = button->Clickable();
    } else if (const auto* spriteButton = dynamic_cast<const SpriteButton*>(&c)) {
      const auto* sprite = object.GetComponent<SpriteRenderer>();
      // A world sprite has a place on the screen only through a camera, so without one the button
      // is left out.
      if (!sprite || !camera) return;
      r = SpriteRect(*sprite, *camera);
      clickable = spriteButton->Clickable();
    } else {
      return;
    }
    // Dividing by the UI scale makes the numbers independent of the window size: at scale 2, a
    // button 200 pixels wide is reported as 100.
    buttons.push_back({{"name", object.Name()},
                       {"enabled", enabled(c, clickable, r)},
                       {"rect", Rect(r.min / scale, r.size / scale)}});
  });
  return buttons;
}

}  // namespace

// Any link in the chain of references may be null, for instance before the first stage start, and
// each step down tests the one above it. Readers still find the same keys, filled with a neutral
// value such as 0, false, null or an empty list; only `sound` is absent when the scene has no
// AudioSystem.
nlohmann::json StateSnapshot(const Scene& scene) {
  nlohmann::json state;
  const GameManager* game = scene.FindComponent<GameManager>();
  state["GameStatus"] =
      std::string(GameStatusName(game ? game->GetGameStatus() : GameStatus::None));

  // Starts as an empty object, so without a ScoreManager readers get {} and not null.
  nlohmann::json record = nlohmann::json::object();
  if (const ScoreManager* score = game ? game->_scoreManager.Get() : nullptr)
    record = {{"stageNo", score->StageLv},      {"playedStageNo", score->PlayedStageLv},
              {"bestScore", score->TotalScore}, {"intCnt", score->InterstitialCount},
              {"rwdCnt", score->RewardCount},   {"Vibration", score->Vibration},
              {"Sound", score->Sound}};
  state["record"] = record;
  // What the player hears and feels: the device vibrations made so far, the sound switch as
  // the audio follows it, and the music the screen asks for.
  state["vibrations"] = VibrationMng::VibrationCount();
  if (const AudioSystem* audio = scene.System<AudioSystem>())
    state["sound"] = {{"on", audio->IsEnabled()}, {"music", audio->WantedMusic()}};

  const StageManager* stage = game ? game->CurrentStage().Get() : nullptr;
  // Three cases: no stage gives null, a stage from the list gives its number, and a stage whose
  // number is not above 0 gives "test".
  if (!stage)
    state["template"] = nullptr;
  else if (game->CurrentTemplateNumber() > 0)
    state["template"] = game->CurrentTemplateNumber();
  else
    state["template"] = "test";
  state["nowStageLv"] = stage ? stage->NowStageLv() : 0;

  const UIControlManager* ui = game ? game->_uiControlManager.Get() : nullptr;
  const InGameUIController* hud = ui ? ui->GetInGameUIConroller() : nullptr;
  const InGameUIView* hudView = hud ? hud->_inGameUIView.Get() : nullptr;
  state["hudLevel"] = hudView && hudView->_levelText ? hudView->_levelText->GetText() : "";
  const TitleUIController* title = ui ? ui->GetTitleUIController() : nullptr;
  const StageListController* list = ui ? ui->GetStageListController() : nullptr;
  const SuccessUIController* success = stage ? stage->_successUIController.Get() : nullptr;
  const FailUIController* fail = stage ? stage->_failUIController.Get() : nullptr;
  state["screens"] = {
      {"title", title && Shown(title->_titleUIView)},
      {"stageList", list && Shown(list->_stageListView)},
      {"hud", hud && Shown(hud->_inGameUIView)},
      {"debugPanel", hudView && Shown(hudView->_ingameDebugObject)},
      {"successPanel", success && Shown(success->_frame)},
      {"failPanel", fail && Shown(fail->_frame)},
  };

  // The image keeps its colour while the fade view is hidden, so the alpha counts only when the
  // view is shown; otherwise the fade is reported as 0.
  float fadeAlpha = 0;
  if (const FadeUIController* fade = ui ? ui->GetFadeUIController() : nullptr)
    if (const FadeUIView* view = fade->_fadeUIView.Get(); view && Shown(fade->_fadeUIView))
      if (const Image* image = view->_fadeImage.Get()) fadeAlpha = image->GetColor().a;
  state["fadeAlpha"] = fadeAlpha;
  const SystemInputController* input = game ? game->_systemInputController.Get() : nullptr;
  const InputSystem* touches = scene.System<InputSystem>();
  // The controller may be active while the shield holds back touches, so both are asked; without
  // an InputSystem there is no shield to consider.
  state["touchInput"] = input && input->IsActiveUpdate() && !(touches && touches->IsShielding());

  nlohmann::json rope = nlohmann::json::array();
  nlohmann::json hand = nullptr;
  if (const LineRenderingManager* line = stage ? stage->_lineRenderingManager.Get() : nullptr) {
    for (const ObjectRef& point : line->PointTransforms())
      if (point) rope.push_back(point->Name());
    // The hand closes the list of names, after the fixed points, and also gives its position;
    // without it `hand` stays null.
    if (const SceneObject* handObject = line->_hand.Get()) {
      rope.push_back(handObject->Name());
      const Vec3 p = handObject->Position();
      hand = nlohmann::json::array({p.x, p.y});
    }
  }
  state["rope"] = rope;
  state["hand"] = hand;
  const Camera* camera = stage ? stage->_mainCamera.Get() : nullptr;
  state["cameraSize"] = camera ? camera->OrthographicSize() : 0.0f;
  const Vec3 cameraAt = camera ? camera->Object().Position() : Vec3{};
  state["cameraPosition"] = nlohmann::json::array({cameraAt.x, cameraAt.y});
  state["viewInWindow"] = ViewInWindow(scene);
  state["buttons"] = Buttons(scene);
  return state;
}

std::string StateSnapshotJson(const Scene& scene) {
  return StateSnapshot(scene).dump();
}

// The scene is held by reference and has to outlive the writer.
StateFileWriter::StateFileWriter(const Scene& scene, std::filesystem::path file)
    : scene_(scene), file_(std::move(file)) {}

// Comparing text works because the JSON object keeps its keys sorted, so an equal state gives an
// equal string. Values that change each frame, such as a moving hand, cause a write each frame.
void StateFileWriter::EndFrame() {
  std::string now = StateSnapshotJson(scene_);
  if (now == last_) return;
  last_ = std::move(now);
  WriteNow();
}

void StateFileWriter::WriteNow() {
  // The text is empty only before the first snapshot, since a dumped object has at least its
  // braces. Later calls write the stored text again and take no new snapshot.
  if (last_.empty()) last_ = StateSnapshotJson(scene_);
  std::string error;
  if (file::Replace(file_, last_ + '\n', error)) return;
  // The last whole file stays; one line for the run, not one per change.
  if (!reportedError_)
    log::Error("state file: " + error + "; " + file_.string() + " keeps the last state written");
  // Set once and not cleared, so a later success followed by another failure stays quiet.
  reportedError_ = true;
}

}  // namespace rw::game
