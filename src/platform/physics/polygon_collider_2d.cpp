#include "platform/physics/polygon_collider_2d.hpp"

#include <algorithm>

namespace rw {

void PolygonCollider2D::SetPath(std::span<const Vec2> points) {
  // Paths set every frame are mostly unchanged; the world rebuilds shapes only on a change.
  if (std::equal(points.begin(), points.end(), points_.begin(), points_.end())) return;
  points_.assign(points.begin(), points.end());
  GeometryChanged();
}

void PolygonCollider2D::Geometry(ColliderGeometry& out) const {
  out.circle = false;
  out.points.resize(points_.size());
  const Vec2 o = Offset();
  for (size_t i = 0; i < points_.size(); ++i) out.points[i] = points_[i] + o;
}

void PolygonCollider2D::VisitFields(FieldVisitor& v) {
  Collider2D::VisitFields(v);
  v.Field("points", points_);
}

}  // namespace rw
