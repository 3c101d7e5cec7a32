/*
 * Declares the success panel as both a component and the receiver of its buttons' pushes, so that
 * a button needs to know only IUIButtonPush.
 */
#pragma once

#include "game/ui/button_kind.hpp"
#include "game/ui/result_panel.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

class SpriteUIButton;
class StageControl;
class StageSettings;

// The success panel of a stage: replay, stage list and next, with the stage's caption.
class SuccessUIController : public ComponentOf<SuccessUIController>, public IUIButtonPush {
 public:
  static constexpr std::string_view kTypeName = "SuccessUIController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(StageControl* stageManager, StageSettings* stageSettingManager);
  void SetActiveFrame(bool enable);
  void Push2dButton(ButtonKind kind) override;

  ObjectRef _frame;
  Ref<SpriteUIButton> _replayButton;
  Ref<SpriteUIButton> _dispListButton;
  Ref<SpriteUIButton> _nextStageButton;
  Ref<TextMesh> _successText;

 private:
  // Set by Initialize, not authored; without it a push is ignored.
  Ref<StageControl> _stageManager;
  // Asked in Push2dButton before an action runs; it is kept per panel, so its state lasts from one
  // push to the next.
  result_panel::ActionGuard guard_;
};

}  // namespace rw::game
