/*
 * Adds SdkManager to a component registry, the one component type registered here.
 */
#include "game/services/services_registry.hpp"

#include "game/services/sdk_manager.hpp"

namespace rw::game {

void RegisterServicesComponents(ComponentRegistry& registry) {
  registry.Register<SdkManager>();
}

}  // namespace rw::game
