#include "game/ui/result_panel.hpp"

#include "game/flow/stage_manager.hpp"
#include "game/ui/sprite_ui_button.hpp"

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

bool PushCommon(StageManager& stageManager, ButtonKind kind) {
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

}  // namespace rw::game::result_panel
