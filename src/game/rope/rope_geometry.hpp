#pragma once

#include <array>
#include <string>

#include "platform/scene/math.hpp"

namespace rw::game {

// Half-width of every rope collider, on each side of its segment.
constexpr float kRopeColliderHalfWidth = 0.05f;

// The thin rectangle along segment a-b: a + o, b + o, b - o, a - o, with o the offset of
// length 0.05 perpendicular to the segment on the side of increasing y (for a vertical
// segment: to the left when b is above a). A zero-length segment has no direction; it gets
// the 0.1 square around its point, which is finite and still touches what lies there.
std::array<Vec2, 4> RopeSegmentPolygon(Vec2 a, Vec2 b);

// "(x, y)" with two decimals, the form the diagnostic log lines use.
std::string VectorText(Vec2 v);

}  // namespace rw::game
