/*
 * Makes the body and collider types known to a component registry and caps the colliders in a
 * file.
 */
#include "platform/physics/physics_registry.hpp"

#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/circle_collider_2d.hpp"
#include "platform/physics/polygon_collider_2d.hpp"
#include "platform/physics/rigid_body_2d.hpp"

namespace rw {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<RigidBody2D>();
  registry.Register<BoxCollider2D>();
  registry.Register<CircleCollider2D>();
  registry.Register<PolygonCollider2D>();
  // The three types share one limit: 1500 boxes and 600 circles make 2100, over the 2000.
  registry.LimitPerFile(
      {BoxCollider2D::kTypeName, CircleCollider2D::kTypeName, PolygonCollider2D::kTypeName},
      "colliders", kMaxCollidersPerFile);
}

}  // namespace rw
