/*
 * Adds SoundManager to the component registry it is given.
 */
#include "game/sound/sound_registry.hpp"

#include "game/sound/sound_manager.hpp"

namespace rw::game {
void RegisterSoundComponents(ComponentRegistry& registry) {
  registry.Register<SoundManager>();
}
}  // namespace rw::game
