/*
 * Turns a box's size and offset into four corners, and raises the geometry version only when the
 * size really changes.
 */
#include "platform/physics/box_collider_2d.hpp"

namespace rw {

void BoxCollider2D::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  GeometryChanged();
}

void BoxCollider2D::Geometry(ColliderGeometry& out) const {
  const Vec2 h = size_ * 0.5f;
  const Vec2 o = Offset();
  out.circle = false;
  // Counter-clockwise from the lower left: size (2, 1) at offset (3, 0) spans (2, -0.5) to (4,
  // 0.5).
  out.points = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
  Collider2D::VisitFields(v);
  v.Field("size", size_);
}

}  // namespace rw
