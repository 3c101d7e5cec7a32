#include "game/flow/flow_registry.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/game_setting.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/flow/ui_control_manager.hpp"

namespace rw::game {
void RegisterFlowComponents(ComponentRegistry& registry) {
  registry.Register<GameManager>();
  registry.Register<StageManager>();
  registry.Register<StageSettingManager>();
  registry.Register<GameSetting>();
  registry.Register<UIControlManager>();
}
}  // namespace rw::game
