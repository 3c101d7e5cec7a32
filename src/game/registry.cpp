#include "game/registry.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rw::game
