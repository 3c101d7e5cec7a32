/*
 * Gathers the component registration of the game's subsystems behind one call, handing the same
 * registry to each subsystem's function in turn. A new subsystem needs both its include and its
 * line here for this call to cover its types.
 */
#include "game/registry.hpp"

#include "game/flow/flow_registry.hpp"
#include "game/guidance/guidance_registry.hpp"
#include "game/haptics/haptics_registry.hpp"
#include "game/persistence/persistence_registry.hpp"
#include "game/rope/rope_registry.hpp"
#include "game/services/services_registry.hpp"
#include "game/sound/sound_registry.hpp"
#include "game/ui/ui_registry.hpp"

namespace rw::game {

void RegisterGameComponents(ComponentRegistry& registry) {
  // One line per subsystem; each registers its own types.
  RegisterFlowComponents(registry);
  RegisterGuidanceComponents(registry);
  RegisterHapticsComponents(registry);
  RegisterRopeComponents(registry);
  RegisterPersistenceComponents(registry);
  RegisterServicesComponents(registry);
  RegisterSoundComponents(registry);
  RegisterUiComponents(registry);
}

}  // namespace rw::game
