/*
 * Makes the flow's component types known to the registry in a single call. Each is registered as
 * PerObject::One, which fits callers such as RunStartGame that ask a stage's root for its
 * StageManager and expect one answer.
 */
#include "game/flow/flow_registry.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/game_setting.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/flow/ui_control_manager.hpp"

namespace rw::game {
void RegisterFlowComponents(ComponentRegistry& registry) {
  // Each manager is looked up as the one on its object.
  registry.Register<GameManager>(ComponentRegistry::PerObject::One);
  registry.Register<StageManager>(ComponentRegistry::PerObject::One);
  registry.Register<StageSettingManager>(ComponentRegistry::PerObject::One);
  registry.Register<GameSetting>(ComponentRegistry::PerObject::One);
  registry.Register<UIControlManager>(ComponentRegistry::PerObject::One);
}
}  // namespace rw::game
