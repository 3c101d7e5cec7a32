/*
 * Reads and writes a body's pose straight through its scene object's transform, and notifies the
 * physics world when the body is enabled, disabled or changes type while linked.
 */
#include "platform/physics/rigid_body_2d.hpp"

#include <array>

#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

namespace {
constexpr std::array<std::string_view, 2> kBodyTypeNames = {"Static", "Kinematic"};
}  // namespace

void RigidBody2D::SetType(BodyType type) {
  if (type_ == type) return;
  type_ = type;
  // type_ is already updated here, so the world sees the new type through the reference.
  if (link_.Linked()) link_.world->BodyChanged(*this);
}

Vec2 RigidBody2D::Position() const {
  return Object().Position().XY();
}

void RigidBody2D::SetPosition(Vec2 position) {
  // Keeps the object's current z, so a 2D move leaves its depth alone.
  Object().SetPosition(Vec3(position, Object().Position().z));
}

namespace {
// The body's angle is not folded into [0, 360): turning code does plain arithmetic on it.
float ChainAngle(const SceneObject* o) {
  // A null object gives 0, which covers a root's missing parent in SetRotation.
  float degrees = 0;
  for (; o; o = o->Parent().Get()) degrees += o->LocalEulerAngles().z;
  return degrees;
}
}  // namespace

float RigidBody2D::Rotation() const {
  return ChainAngle(&Object());
}

void RigidBody2D::SetRotation(float degrees) {
  Vec3 local = Object().LocalEulerAngles();
  // With ancestors summing to 75, asking for 90 stores a local z of 15.
  local.z = degrees - ChainAngle(Object().Parent().Get());
  Object().SetLocalEulerAngles(local);
}

void RigidBody2D::VisitFields(FieldVisitor& v) {
  v.Field("bodyType", type_, kBodyTypeNames);
  v.Field("velocity", velocity_);
}

void RigidBody2D::OnEnable() {
  if (auto* world = GetScene().System<PhysicsWorld>()) world->Register(*this);
}

void RigidBody2D::OnDisable() {
  if (link_.Linked()) link_.world->Unregister(*this);
}

}  // namespace rw
