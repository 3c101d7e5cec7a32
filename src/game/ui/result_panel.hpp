#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "game/ui/button_kind.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

class SpriteUIButton;
class StageControl;

// What the success and the fail panel share: they differ only in their third button.
namespace result_panel {

// Initialises the buttons in the order given, then writes the caption as it stands (no
// caption in the settings gives an empty one).
void Initialize(IUIButtonPush& panel, std::initializer_list<SpriteUIButton*> buttons,
                TextMesh* caption, const std::optional<std::string>& text);
void SetActiveFrame(const ObjectRef& frame, bool enable);
// Replay and List, which both panels forward alike; false for any other kind.
bool PushCommon(StageControl& stageManager, ButtonKind kind);

// Once one of a panel's buttons has begun its action, the panel's other buttons do nothing
// until that action ends: a replay or the list tapped while a skip waits would destroy the
// stage, or open the list, under the rewarded ad the skip has asked for. Repeats of the
// running button still go through. Replay, List and Next end with their stage; a skip ends
// when its ad wait is over.
class ActionGuard {
 public:
  // Whether a push of `kind` goes on now; if so its action counts as begun.
  bool Begin(ButtonKind kind, std::string_view panel);
  // One action of `kind` has ended.
  void End(ButtonKind kind);

 private:
  ButtonKind running_ = ButtonKind::None;
  int count_ = 0;
};

}  // namespace result_panel
}  // namespace rw::game
