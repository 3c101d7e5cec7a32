#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/physics/physics_link.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// A collider's outline in its object's local units, before the object's transform.
struct ColliderGeometry {
  bool circle = false;
  std::vector<Vec2> points;  // polygon path, either winding
  Vec2 center;               // circle
  float radius = 0;          // circle
};

// Base of the box, circle and polygon colliders. A collider takes part in contacts and ray
// casts while it is enabled and its object is active; it belongs to the nearest RigidBody2D
// on its object or above it, and behaves as static without one. A solid collider reports
// OnContactBegin/Stay/End, a trigger (sensor) OnSensorBegin/Stay/End; a pair with a trigger
// on either side is a sensor overlap.
class Collider2D : public Component {
 public:
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  virtual void Geometry(ColliderGeometry& out) const = 0;
  // Grows whenever the outline or the trigger flag changes, so the world looks at a collider
  // again only then (and when it moves).
  uint32_t GeometryVersion() const { return geometryVersion_; }

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D&) = default;
  void GeometryChanged() { ++geometryVersion_; }

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec2 offset_;
  uint32_t geometryVersion_ = 0;
  PhysicsLink link_;
};

// Base of concrete colliders: supplies the type name and the copy.
template <class Derived>
using ColliderOf = ComponentOf<Derived, Collider2D>;

}  // namespace rw
