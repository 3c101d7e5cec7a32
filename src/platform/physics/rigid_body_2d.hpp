#pragma once

#include <cstdint>
#include <string_view>

#include "platform/physics/physics_link.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// Static bodies never move by themselves; kinematic bodies are placed by code and move by
// their velocity. Nothing in the game needs a physical response, so there is no dynamic type.
enum class BodyType : uint8_t { Static, Kinematic };

// A 2D rigid body. Its position and rotation are the scene object's transform, read and
// written directly: a placed body is where its transform says, at once. Colliders on this
// object and on its children belong to it. Two colliders touch only when at least one of
// them belongs to an enabled kinematic body; disabling the body takes its colliders out.
class RigidBody2D : public ComponentOf<RigidBody2D> {
 public:
  static constexpr std::string_view kTypeName = "RigidBody2D";

  RigidBody2D() = default;
  RigidBody2D(const RigidBody2D&) = default;

  BodyType Type() const { return type_; }
  void SetType(BodyType type);
  bool IsKinematic() const { return type_ == BodyType::Kinematic; }

  // World position (x, y) and rotation about z in degrees.
  Vec2 Position() const;
  void SetPosition(Vec2 position);
  float Rotation() const;
  void SetRotation(float degrees);
  // World units per second; a kinematic body moves by it on every physics step.
  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 velocity) { velocity_ = velocity; }

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyType type_ = BodyType::Kinematic;
  Vec2 velocity_;
  PhysicsLink link_;
};

}  // namespace rw
