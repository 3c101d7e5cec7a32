#pragma once

#include <string_view>

#include "platform/ui/click_target.hpp"
#include "platform/ui/ui_targets.hpp"

namespace rw {

// Makes the SpriteRenderer on the same object a button in the world: a press and a
// release on the sprite, through the main camera, is a click. Interface elements over it
// take the tap first.
class SpriteButton : public ClickTarget<SpriteButton> {
 public:
  static constexpr std::string_view kTypeName = "SpriteButton";

  void OnEnable() override { JoinUiTargets(*this); }
  void OnDisable() override { LeaveUiTargets(*this); }
};

}  // namespace rw
