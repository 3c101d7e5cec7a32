/*
 * Passes calls both ways between the game flow and the stage list. The flow sets up, fills and
 * shows the view through it, and the view's taps come back as a stage choice or a return to the
 * title. Initialize has to run first, since it stores the target of those taps and prepares the
 * view's cells.
 */
#include "game/ui/stage_list_controller.hpp"

#include "game/stage_interfaces.hpp"
#include "game/ui/stage_list_view.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void StageListController::VisitFields(FieldVisitor& v) {
  v.Field("_stageListView", _stageListView);
}

void StageListController::Initialize(StageChoice* gameManager) {
  _gameManager = gameManager;
  if (StageListView* view = _stageListView.Get()) view->Initialize();
}

void StageListController::SetStageListInfo(int maxLv, int nowLv) {
  if (StageListView* view = _stageListView.Get()) view->SetElementData(maxLv, nowLv);
}

void StageListController::SetActiveStageListView(bool active) {
  if (StageListView* view = _stageListView.Get()) view->Object().SetActive(active);
}

void StageListController::SelectStage(int stageLv) {
  StageChoice* game = _gameManager.Get();
  // Without a game manager the choice is dropped, as its object also runs the task.
  if (!game) return;
  // The game flow's own sequence: it ends with the game manager, not with the list.
  game->StartTask(game->SelectStage(stageLv), "SelectStage");
}

void StageListController::ToTitleScreen() {
  if (StageChoice* game = _gameManager.Get()) game->DisplayTitleFromStageList();
}

}  // namespace rw::game
