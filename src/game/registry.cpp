#include "game/registry.hpp"

#include "game/services/services_registry.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  RegisterServicesComponents(registry);
}

}  // namespace rw::game
