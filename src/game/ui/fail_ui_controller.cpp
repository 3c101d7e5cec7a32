/*
 * Routes pushes on the fail panel's buttons to the stage. A push must first pass the guard; replay
 * and list then go through the shared panel code, and what is left starts the skip as a task whose
 * end releases the guard. Initialize comes first, since pushes are ignored while there is no
 * stage.
 */
#include "game/ui/fail_ui_controller.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/result_panel.hpp"
#include "game/ui/sprite_ui_button.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void FailUIController::VisitFields(FieldVisitor& v) {
  v.Field("_frame", _frame);
  v.Field("_replayButton", _replayButton);
  v.Field("_dispListButton", _dispListButton);
  v.Field("_skipButton", _skipButton);
  v.Field("_failText", _failText);
}

void FailUIController::Initialize(StageControl* stageManager, StageSettings* stageSettingManager) {
  _stageManager = stageManager;
  static const std::optional<std::string> kNone;
  result_panel::Initialize(*this, {_replayButton.Get(), _dispListButton.Get(), _skipButton.Get()},
                           _failText.Get(),
                           stageSettingManager ? stageSettingManager->FailText() : kNone);
}

void FailUIController::SetActiveFrame(bool enable) {
  result_panel::SetActiveFrame(_frame, enable);
}

void FailUIController::Push2dButton(ButtonKind kind) {
  StageControl* stage = _stageManager.Get();
  // None and Next are turned away before the guard, so they cannot claim it and block the other
  // buttons.
  if (!stage || kind == ButtonKind::None || kind == ButtonKind::Next) return;
  if (!guard_.Begin(kind, kTypeName) || result_panel::PushCommon(*stage, kind)) return;
  StartTask(SkipInFail(), "StageSkipInFail");
}

Task<> FailUIController::SkipInFail() {
  if (Ref<StageControl> stage = _stageManager) co_await stage->StageSkipInFail();
  // Each skip task ends once, which matches the one Begin made by its push.
  guard_.End(ButtonKind::Skip);
}

}  // namespace rw::game
