/*
 * Sets up a result panel's buttons and caption, forwards the pushes that panels share, and keeps
 * different actions from overlapping. A panel asks Begin before it acts, and calls End for an
 * action that finishes while the panel lives on.
 */
#include "game/ui/result_panel.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/sprite_ui_button.hpp"
#include "platform/log/log.hpp"

namespace rw::game::result_panel {

void Initialize(IUIButtonPush& panel, std::initializer_list<SpriteUIButton*> buttons,
                TextMesh* caption, const std::optional<std::string>& text) {
  for (SpriteUIButton* button : buttons)
    if (button) button->Initialize(&panel);
  if (caption) caption->SetText(text.value_or(std::string()));
}

void SetActiveFrame(const ObjectRef& frame, bool enable) {
  if (SceneObject* root = frame.Get()) root->SetActive(enable);
}

bool PushCommon(StageControl& stageManager, ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Replay:
      stageManager.ReplayStage();
      return true;
    case ButtonKind::List:
      stageManager.DisplayStageSelectList();
      return true;
    default:
      return false;
  }
}

bool ActionGuard::Begin(ButtonKind kind, std::string_view panel) {
  // Only a different kind is dropped; a repeat of the running kind raises the count and needs an
  // End of its own.
  if (count_ > 0 && running_ != kind) {
    log::Info(std::string(panel) + ": " + std::string(kButtonKindNames[static_cast<size_t>(kind)]) +
              " is dropped while " + std::string(kButtonKindNames[static_cast<size_t>(running_)]) +
              " runs");
    return false;
  }
  running_ = kind;
  ++count_;
  return true;
}

void ActionGuard::End(ButtonKind kind) {
  // After two skip pushes the count is 2: the first End leaves 1 and the list stays blocked, the
  // second gives 0 and frees the panel. The kind is compared before the count is lowered, so an
  // End of another kind changes nothing.
  if (count_ > 0 && running_ == kind && --count_ == 0) running_ = ButtonKind::None;
}

}  // namespace rw::game::result_panel
