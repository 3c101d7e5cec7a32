#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/physics/collider_2d.hpp"

namespace rw {

// A polygon with one path (path 0), in its object's local space. The path may be set every
// frame; it must be a simple polygon (concave is fine, self-crossing is not). A path with
// fewer than three distinct corners or no area takes no part in contacts.
class PolygonCollider2D : public ColliderOf<PolygonCollider2D> {
 public:
  static constexpr std::string_view kTypeName = "PolygonCollider2D";

  const std::vector<Vec2>& Path() const { return points_; }
  void SetPath(std::span<const Vec2> points);

  void Geometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace rw
