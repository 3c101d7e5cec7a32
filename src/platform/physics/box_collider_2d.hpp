#pragma once

#include <string_view>

#include "platform/physics/collider_2d.hpp"

namespace rw {

// An axis-aligned box in its object's local space (the object's rotation and scale apply).
class BoxCollider2D : public ColliderOf<BoxCollider2D> {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider2D";

  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size);

  void Geometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace rw
