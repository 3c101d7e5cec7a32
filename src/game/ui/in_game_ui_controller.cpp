/*
 * Stands between the game flow and the HUD view: the flow sets what the view shows, and clicks in
 * the view come back here to be passed to the stage.
 */
#include "game/ui/in_game_ui_controller.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void InGameUIController::VisitFields(FieldVisitor& v) {
  v.Field("_inGameUIView", _inGameUIView);
}

void InGameUIController::Initialize(StageControl* stageManager) {
  _stageManager = stageManager;
  // A new stage starts with the hint button shown, so a caller that wants it hidden must call
  // SetActiveHint(false) after this.
  if (InGameUIView* view = _inGameUIView.Get()) view->SetActiveHintButton(true);
}

void InGameUIController::SetActiveInGameUI(bool active) {
  InGameUIView* view = _inGameUIView.Get();
  if (!view) return;
  view->Object().SetActive(active);
  // Asked for after the activation, so the view is already showing. Hiding does not lower the
  // blink flag, so the next showing finds it raised and starts no second pair of loops.
  if (active) view->SetActiveMovieImageBlinking(true);
}

void InGameUIController::SetActiveHint(bool active) {
  if (InGameUIView* view = _inGameUIView.Get()) view->SetActiveHintButton(active);
}

void InGameUIController::SetLevel(int level) {
  if (InGameUIView* view = _inGameUIView.Get()) view->SetLevelText(level);
}

void InGameUIController::DisplayStageList() {
  if (StageControl* stage = _stageManager.Get()) stage->DisplayStageSelectList();
}

// The skip and the hint belong to the stage: they end with it.
void InGameUIController::StageSkip() {
  if (StageControl* stage = _stageManager.Get()) stage->StartTask(stage->StageSkip(), "StageSkip");
}

void InGameUIController::DisplayHint() {
  if (StageControl* stage = _stageManager.Get())
    stage->StartTask(stage->DisplayHintLine(), "DisplayHintLine");
}

}  // namespace rw::game
