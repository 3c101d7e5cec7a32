#pragma once

#include <cstdint>
#include <limits>

namespace rw {

class PhysicsWorld;

// A component's registration with the physics world. A copy starts unregistered, so a
// template copy never shares the original's Box2D state.
class PhysicsLink {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  PhysicsLink() = default;
  PhysicsLink(const PhysicsLink&) {}
  PhysicsLink& operator=(const PhysicsLink&) { return *this; }

  PhysicsWorld* world = nullptr;
  uint32_t slot = kNone;

  bool Linked() const { return world != nullptr; }
  void Reset() {
    world = nullptr;
    slot = kNone;
  }
};

}  // namespace rw
