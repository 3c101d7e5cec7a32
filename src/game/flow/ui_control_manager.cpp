/*
 * Resolves the references to the interface's controllers, which a visitor fills or reads through
 * VisitFields, into plain pointers for the game flow. The header only forward declares the
 * controller types, so their definitions are included here.
 */
#include "game/flow/ui_control_manager.hpp"

#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/fade_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/splash_image_view.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/title_ui_controller.hpp"

namespace rw::game {

void UIControlManager::VisitFields(FieldVisitor& v) {
  v.Field("_inGameUIController", _inGameUIController);
  v.Field("_titleUIController", _titleUIController);
  v.Field("_stageListController", _stageListController);
  v.Field("_fadeUIController", _fadeUIController);
  v.Field("_debugUIController", _debugUIController);
  v.Field("_splashImageView", _splashImageView);
}

// The result can be null and has to be tested, as BeginStage does for each controller it asks for.
// The odd spelling is part of the name callers use.
InGameUIController* UIControlManager::GetInGameUIConroller() const {
  return _inGameUIController.Get();
}
TitleUIController* UIControlManager::GetTitleUIController() const {
  return _titleUIController.Get();
}
StageListController* UIControlManager::GetStageListController() const {
  return _stageListController.Get();
}
FadeUIController* UIControlManager::GetFadeUIController() const {
  return _fadeUIController.Get();
}
DebugUIController* UIControlManager::GetDebugUIController() const {
  return _debugUIController.Get();
}
SplashImageView* UIControlManager::GetSplashImageView() const {
  return _splashImageView.Get();
}

}  // namespace rw::game
