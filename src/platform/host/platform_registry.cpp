#include "platform/host/platform_registry.hpp"

namespace rw {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  // One line per module; each module registers its own types.
  (void)registry;
}

}  // namespace rw
