/*
 * Lists the interface's component types for a registry: title, settings, stage list, in-game,
 * debug, fade, splash and result panels, and the buttons they use. The function keeps no state of
 * its own; everything goes into the registry it is given.
 */
#include "game/ui/ui_registry.hpp"

#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/fade_ui_controller.hpp"
#include "game/ui/fade_ui_view.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/settings_ui_view.hpp"
#include "game/ui/splash_image_view.hpp"
#include "game/ui/sprite_ui_button.hpp"
#include "game/ui/stage_element.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/stage_list_view.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "game/ui/title_ui_view.hpp"
#include "game/ui/ui2d_manager.hpp"

namespace rw::game {

// Each type is a template argument, so its header has to be included above. A new interface
// component therefore takes two edits here, the include and its Register line.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<TitleUIController>();
  registry.Register<TitleUIView>();
  registry.Register<SettingsUIView>();
  registry.Register<StageListController>();
  registry.Register<StageListView>();
  registry.Register<StageElement>();
  registry.Register<InGameUIController>();
  registry.Register<InGameUIView>();
  registry.Register<DebugUIController>();
  registry.Register<FadeUIController>();
  registry.Register<FadeUIView>();
  registry.Register<SplashImageView>();
  registry.Register<UI2DManager>();
  registry.Register<SuccessUIController>();
  registry.Register<FailUIController>();
  registry.Register<SpriteUIButton>();
}

}  // namespace rw::game
