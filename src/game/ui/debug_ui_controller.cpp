/*
 * Passes values from the debug panel to the stage and the ad timer's figures to the HUD view.
 * Initialize points it at a stage; while the stage or the view is absent, calls meant for it do
 * nothing.
 */
#include "game/ui/debug_ui_controller.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/ui_numbers.hpp"

namespace rw::game {

void DebugUIController::VisitFields(FieldVisitor& v) {
  v.Field("_inGameUIView", _inGameUIView);
}

void DebugUIController::Initialize(StageControl* stageManager, int debugStageSelectMaxLv) {
  // The stage is stored before the slider is set up, because a slider change can run through the
  // view back into this controller and on to the stage.
  _stageManager = stageManager;
  if (InGameUIView* view = _inGameUIView.Get()) view->InitializeDebugMode(debugStageSelectMaxLv);
}

void DebugUIController::DebugSetRopeAngle(float angle) {
  if (StageControl* stage = _stageManager.Get()) stage->DebugSetRopeAngle(angle);
}

void DebugUIController::DebugGotoStage(int stageLv) {
  if (StageControl* stage = _stageManager.Get()) stage->DebugGotoStage(stageLv);
}

void DebugUIController::DebugSetRopeBreakWaitCount(float countf) {
  if (StageControl* stage = _stageManager.Get())
    stage->DebugSetRopeBreakWaitCount(TruncateToInt(countf));
}

void DebugUIController::DebugSetVibrationAmp(float amplitude) {
  if (StageControl* stage = _stageManager.Get())
    stage->DebugSetVibrationAmp(TruncateToInt(amplitude));
}

void DebugUIController::DebugIntAdsTimer(float timer, float remoteConfigTime) {
  if (InGameUIView* view = _inGameUIView.Get()) view->SetIntAds(timer, remoteConfigTime);
}

}  // namespace rw::game
