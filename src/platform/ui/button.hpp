#pragma once

#include <string_view>

#include "platform/ui/click_target.hpp"

namespace rw {

// An interface button: a press and a release over it (over a raycast target on its object
// or its children) is a click. A disabled or non-interactable button ignores taps.
class Button : public ClickTarget<Button> {
 public:
  static constexpr std::string_view kTypeName = "Button";
};

}  // namespace rw
