/*
 * Ties a collider's enabled state to its registration with the scene's PhysicsWorld, and raises a
 * version on changes that the world compares when it syncs.
 */
#include "platform/physics/collider_2d.hpp"

#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

void Collider2D::SetOffset(Vec2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  GeometryChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  GeometryChanged();
}

void Collider2D::VisitFields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("offset", offset_);
  // A loader may have changed the outline behind the setters.
  GeometryChanged();
}

void Collider2D::OnEnable() {
  // Without a world yet, nothing is lost: its constructor registers the colliders already enabled.
  if (auto* world = GetScene().System<PhysicsWorld>()) world->Register(*this);
}

void Collider2D::OnDisable() {
  // Unlinked when no world existed at enable, or when its destructor has reset the link.
  if (link_.Linked()) link_.world->Unregister(*this);
}

}  // namespace rw
