#include "game/guidance/guidance_registry.hpp"

#include "game/guidance/fukidashi_controller.hpp"
#include "game/guidance/hint_controller.hpp"

namespace rw::game {
void RegisterGuidanceComponents(ComponentRegistry& registry) {
  registry.Register<HintController>();
  registry.Register<FukidashiController>();
}
}  // namespace rw::game
