#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "game/ui/button_kind.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

class SpriteUIButton;
class StageManager;

// What the success and the fail panel share: they differ only in their third button.
namespace result_panel {

// Initialises the buttons in the order given, then writes the caption as it stands (no
// caption in the settings gives an empty one).
void Initialize(IUIButtonPush& panel, std::initializer_list<SpriteUIButton*> buttons,
                TextMesh* caption, const std::optional<std::string>& text);
void SetActiveFrame(const ObjectRef& frame, bool enable);
// Replay and List, which both panels forward alike; false for any other kind.
bool PushCommon(StageManager& stageManager, ButtonKind kind);

}  // namespace result_panel
}  // namespace rw::game
