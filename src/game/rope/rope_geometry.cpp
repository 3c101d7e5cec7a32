#include "game/rope/rope_geometry.hpp"

#include <cmath>
#include <cstdio>

namespace rw::game {

std::array<Vec2, 4> RopeSegmentPolygon(Vec2 a, Vec2 b) {
  Vec2 o;
  if (a.x == b.x) {
    // The limit of the slope formula as the segment turns vertical.
    if (b.y > a.y)
      o = {-kRopeColliderHalfWidth, 0};
    else if (b.y < a.y)
      o = {kRopeColliderHalfWidth, 0};
    else  // zero length: a small square around the point, so the collider keeps an area
      return {a + Vec2{-kRopeColliderHalfWidth, kRopeColliderHalfWidth},
              a + Vec2{kRopeColliderHalfWidth, kRopeColliderHalfWidth},
              a + Vec2{kRopeColliderHalfWidth, -kRopeColliderHalfWidth},
              a + Vec2{-kRopeColliderHalfWidth, -kRopeColliderHalfWidth}};
  } else {
    // 0.05 * (-m, 1) / sqrt(1 + m^2) with m the slope, written without the slope so that a
    // nearly vertical segment cannot overflow it: the unit normal on the side of rising y.
    const Vec2 d = b - a;
    const float side = d.x > 0 ? 1.0f : -1.0f;
    o = Vec2{-d.y * side, d.x * side} * (kRopeColliderHalfWidth / d.Length());
  }
  return {a + o, b + o, b - o, a - o};
}

std::string VectorText(Vec2 v) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(v.x),
                static_cast<double>(v.y));
  return text;
}

}  // namespace rw::game
