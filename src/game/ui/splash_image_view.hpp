#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// A splash picture of the interface; authored only, no behaviour of its own.
class SplashImageView : public ComponentOf<SplashImageView> {
 public:
  static constexpr std::string_view kTypeName = "SplashImageView";
};

}  // namespace rw::game
