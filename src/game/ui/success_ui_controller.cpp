/*
 * Runs the success panel: it sets up three buttons and the caption, and turns a pushed button's
 * kind into a call on the stage. The setup, the frame and the shared actions go through
 * result_panel; going on to the next stage is handled here. Pushes do nothing until Initialize has
 * stored the stage.
 */
#include "game/ui/success_ui_controller.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/result_panel.hpp"
#include "game/ui/sprite_ui_button.hpp"

namespace rw::game {

void SuccessUIController::VisitFields(FieldVisitor& v) {
  v.Field("_frame", _frame);
  v.Field("_replayButton", _replayButton);
  v.Field("_dispListButton", _dispListButton);
  v.Field("_nextStageButton", _nextStageButton);
  v.Field("_successText", _successText);
}

void SuccessUIController::Initialize(StageControl* stageManager,
                                     StageSettings* stageSettingManager) {
  _stageManager = stageManager;
  static const std::optional<std::string> kNone;
  result_panel::Initialize(
      *this, {_replayButton.Get(), _dispListButton.Get(), _nextStageButton.Get()},
      _successText.Get(), stageSettingManager ? stageSettingManager->SuccessText() : kNone);
}

void SuccessUIController::SetActiveFrame(bool enable) {
  result_panel::SetActiveFrame(_frame, enable);
}

void SuccessUIController::Push2dButton(ButtonKind kind) {
  StageControl* stage = _stageManager.Get();
  // These kinds have no action on this panel, and leaving here keeps them from reaching the guard.
  if (!stage || kind == ButtonKind::None || kind == ButtonKind::Skip) return;
  // The guard is asked first, so a refused push runs no action; a kind that PushCommon has handled
  // ends here too.
  if (!guard_.Begin(kind, kTypeName) || result_panel::PushCommon(*stage, kind)) return;
  stage->NextStage(false);
}

}  // namespace rw::game
