#include "platform/host/platform_registry.hpp"

#include "platform/physics/physics_registry.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/ui/ui_registry.hpp"

namespace rw {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  // One line per module; each module registers its own types.
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterPhysicsComponents(registry);
}

}  // namespace rw
