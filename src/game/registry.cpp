#include "game/registry.hpp"

#include "game/haptics/register.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  RegisterHapticsComponents(registry);
}

}  // namespace rw::game
