/*
 * Describes a circle by centre and radius for the physics world.
 */
#include "platform/physics/circle_collider_2d.hpp"

namespace rw {

void CircleCollider2D::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  GeometryChanged();
}

void CircleCollider2D::Geometry(ColliderGeometry& out) const {
  out.circle = true;
  // The world reuses one buffer for its colliders, so a polygon's corners may still be in it.
  out.points.clear();
  out.center = Offset();
  out.radius = radius_;
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
  Collider2D::VisitFields(v);
  v.Field("radius", radius_);
}

}  // namespace rw
