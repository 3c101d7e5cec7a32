#pragma once

#include "platform/physics/physics_world.hpp"
#include "platform/render/debug_shapes.hpp"

namespace rw {

// Shows the physics world in the render system's debug overlay.
class PhysicsDebugSource : public DebugShapeSource {
 public:
  explicit PhysicsDebugSource(const PhysicsWorld& world) : world_(world) {}
  void CollectDebugShapes(DebugShapes& out) const override;

 private:
  const PhysicsWorld& world_;
};

}  // namespace rw
