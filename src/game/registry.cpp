#include "game/registry.hpp"

#include "game/haptics/haptics_registry.hpp"
#include "game/persistence/persistence_registry.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  // One line per subsystem; each registers its own types.
  RegisterHapticsComponents(registry);
  RegisterPersistenceComponents(registry);
}

}  // namespace rw::game
