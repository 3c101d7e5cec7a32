/*
 * Registers the haptics component, MoveVibrationManager, with the registry passed in.
 */
#include "game/haptics/haptics_registry.hpp"

#include "game/haptics/move_vibration_manager.hpp"

namespace rw::game {
void RegisterHapticsComponents(ComponentRegistry& registry) {
  registry.Register<MoveVibrationManager>();
}
}  // namespace rw::game
