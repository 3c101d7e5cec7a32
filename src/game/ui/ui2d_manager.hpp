#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// A marker of the interface root; authored only, no behaviour of its own.
class UI2DManager : public ComponentOf<UI2DManager> {
 public:
  static constexpr std::string_view kTypeName = "UI2DManager";
};

}  // namespace rw::game
