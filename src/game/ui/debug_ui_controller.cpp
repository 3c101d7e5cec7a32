#include "game/ui/debug_ui_controller.hpp"

#include "game/flow/stage_manager.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/ui_numbers.hpp"

namespace rw::game {

void DebugUIController::VisitFields(FieldVisitor& v) {
  v.Field("_inGameUIView", _inGameUIView);
}

void DebugUIController::Initialize(StageManager* stageManager, int debugStageSelectMaxLv) {
  _stageManager = stageManager;
  if (InGameUIView* view = _inGameUIView.Get()) view->InitializeDebugMode(debugStageSelectMaxLv);
}

void DebugUIController::DebugSetRopeAngle(float angle) {
  if (StageManager* stage = _stageManager.Get()) stage->DebugSetRopeAngle(angle);
}

void DebugUIController::DebugGotoStage(int stageLv) {
  if (StageManager* stage = _stageManager.Get()) stage->DebugGotoStage(stageLv);
}

void DebugUIController::DebugSetRopeBreakWaitCount(float countf) {
  if (StageManager* stage = _stageManager.Get())
    stage->DebugSetRopeBreakWaitCount(TruncateToInt(countf));
}

void DebugUIController::DebugSetVibrationAmp(float amplitude) {
  if (StageManager* stage = _stageManager.Get())
    stage->DebugSetVibrationAmp(TruncateToInt(amplitude));
}

void DebugUIController::DebugIntAdsTimer(float timer, float remoteConfigTime) {
  if (InGameUIView* view = _inGameUIView.Get()) view->SetIntAds(timer, remoteConfigTime);
}

}  // namespace rw::game
