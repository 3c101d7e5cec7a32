#include "game/registry.hpp"

#include "game/persistence/persistence_registry.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  // One line per subsystem; each registers its own types.
  RegisterPersistenceComponents(registry);
}

}  // namespace rw::game
