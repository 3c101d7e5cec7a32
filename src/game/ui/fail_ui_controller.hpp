/*
 * Declares a panel that hands itself to its buttons as IUIButtonPush and gets their pushes back
 * through Push2dButton. The widgets are visited fields; the stage and the guard are run-time state
 * and are not.
 */
#pragma once

#include "game/ui/button_kind.hpp"
#include "game/ui/result_panel.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class SpriteUIButton;
class StageControl;
class StageSettings;

// The fail panel of a stage: replay, stage list and skip, with the stage's caption.
class FailUIController : public ComponentOf<FailUIController>, public IUIButtonPush {
 public:
  static constexpr std::string_view kTypeName = "FailUIController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(StageControl* stageManager, StageSettings* stageSettingManager);
  void SetActiveFrame(bool enable);
  void Push2dButton(ButtonKind kind) override;

  ObjectRef _frame;
  Ref<SpriteUIButton> _replayButton;
  Ref<SpriteUIButton> _dispListButton;
  Ref<SpriteUIButton> _skipButton;
  Ref<TextMesh> _failText;

 private:
  Task<> SkipInFail();

  Ref<StageControl> _stageManager;
  // One guard serves the whole panel: a guard per button could not make one button wait for
  // another.
  result_panel::ActionGuard guard_;
};

}  // namespace rw::game
