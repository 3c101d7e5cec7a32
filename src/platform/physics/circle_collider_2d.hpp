#pragma once

#include <string_view>

#include "platform/physics/collider_2d.hpp"

namespace rw {

// A circle around the offset; under a non-uniform scale the larger axis sets the radius.
class CircleCollider2D : public ColliderOf<CircleCollider2D> {
 public:
  static constexpr std::string_view kTypeName = "CircleCollider2D";

  float Radius() const { return radius_; }
  void SetRadius(float radius);

  void Geometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace rw
