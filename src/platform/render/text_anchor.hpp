#pragma once

#include <array>
#include <string_view>

#include "platform/scene/math.hpp"

namespace rw {

// Where a text box sits relative to its point (world text) or inside its rectangle
// (interface text): upper, middle or lower, then left, centre or right.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
inline constexpr std::array<std::string_view, 9> kTextAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

// The anchor as a point of the box: 0..1 across, 0..1 down.
constexpr Vec2 AnchorPivot(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) / 2, static_cast<float>(i / 3) / 2};
}

}  // namespace rw
