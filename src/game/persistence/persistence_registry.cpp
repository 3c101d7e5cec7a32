/*
 * Adds ScoreManager to the component registry as the persistence component.
 */
#include "game/persistence/persistence_registry.hpp"

#include "game/persistence/score_manager.hpp"

namespace rw::game {

void RegisterPersistenceComponents(ComponentRegistry& registry) {
  registry.Register<ScoreManager>();
}

}  // namespace rw::game
