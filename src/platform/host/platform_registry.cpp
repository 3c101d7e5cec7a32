#include "platform/host/platform_registry.hpp"

#include "platform/physics/physics_registry.hpp"

namespace rw {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  // One line per module; each module registers its own types.
  RegisterPhysicsComponents(registry);
}

}  // namespace rw
