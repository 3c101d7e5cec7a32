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
  if (link_.Linked()) link_.world->BodyChanged();
}

Vec2 RigidBody2D::Position() const {
  return Object().Position().XY();
}

void RigidBody2D::SetPosition(Vec2 position) {
  Object().SetPosition(Vec3(position, Object().Position().z));
}

float RigidBody2D::Rotation() const {
  return Object().EulerAngles().z;
}

void RigidBody2D::SetRotation(float degrees) {
  Vec3 euler = Object().EulerAngles();
  euler.z = degrees;
  Object().SetEulerAngles(euler);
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
