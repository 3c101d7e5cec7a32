#include "game/flow/flow_registry.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"

namespace rw::game {
void RegisterFlowComponents(ComponentRegistry& registry) {
  registry.Register<GameManager>();
  registry.Register<StageManager>();
  registry.Register<StageSettingManager>();
}
}  // namespace rw::game
