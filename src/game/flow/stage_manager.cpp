#include "game/flow/stage_manager.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/rope/goal_collision.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void StageManager::VisitFields(FieldVisitor& v) {
  v.Field("_mainCamera", _mainCamera);
  v.Field("_stageSettingManager", _stageSettingManager);
  v.Field("_inGameObject", _inGameObject);
  v.Field("_successObject", _successObject);
  v.Field("_failObject", _failObject);
  v.Field("_lineRenderingManager", _lineRenderingManager);
  v.Field("_goalCollision", _goalCollision);
  v.Field("_lineController", _lineController);
}

GameStatus StageManager::Status() const {
  const GameManager* game = _gameManager.Get();
  return game ? game->GetGameStatus() : GameStatus::None;
}

void StageManager::SetStatus(GameStatus status) {
  if (GameManager* game = _gameManager.Get()) game->SetGameStatus(status);
}

void StageManager::Initialize(GameManager* gameManager, MoveVibrationManager* moveVibrationManager,
                              int nowStageLv) {
  _gameManager = gameManager;
  _moveVibrationManager = moveVibrationManager;
  _nowStageLv = nowStageLv;
  _failCollisionEnterCoount = 0;
  failStarted_ = false;
  successStarted_ = false;
  if (SceneObject* success = _successObject.Get()) success->SetActive(false);
  if (GoalCollision* goal = _goalCollision.Get()) goal->Initialize(this);
  if (LineRenderingManager* rope = _lineRenderingManager.Get())
    rope->Initialize(_stageSettingManager.Get(), moveVibrationManager);
  const StageSettingManager* settings = _stageSettingManager.Get();
  if (!settings) {
    log::Error("StageManager on '" + Object().Path() + "' has no StageSettingManager");
    return;
  }
  PaintRope(false);
  if (Camera* camera = _mainCamera.Get())
    camera->SetOrthographicSize(settings->ZoomCameraSizeMin());
  _isWaitGoalReached = false;
}

void StageManager::StartInGame(bool isTutorial) {
  (void)isTutorial;  // the hint line and tutorial hand choose by it once they exist
  GetScene().Tasks().Start(CountFailCollisionAsync(), GetDestroyToken(), "CountFailCollisionAsync");
  SetStatus(GameStatus::PlayInGame);
}

Task<> StageManager::CountFailCollisionAsync() {
  while (true) {
    if (Status() == GameStatus::ResultSuccess) co_return;
    // The fail sequence runs once per stage attempt, however long the count stays high.
    if (_failCollisionEnterCoount > 5 && !failStarted_) {
      failStarted_ = true;
      GetScene().Tasks().Start(StageFail(), GetDestroyToken(), "StageFail");
    }
    co_await NextFrame();
  }
}

Task<> StageManager::StageFail() {
  SetStatus(GameStatus::ResultFail);
  if (LineController* line = _lineController.Get()) co_await line->StartFailProcess();
  co_await Delay(500);
  if (SceneObject* inGame = _inGameObject.Get()) inGame->SetActive(false);
  if (SceneObject* fail = _failObject.Get()) fail->SetActive(true);
}

void StageManager::PaintRope(bool goalColour) {
  LineController* line = _lineController.Get();
  const StageSettingManager* settings = _stageSettingManager.Get();
  if (line && settings)
    line->SetRopeColor(goalColour ? settings->RopeGoalColor() : settings->RopeNormalColor());
}

Task<> StageManager::ReachingTheGoal() {
  _isWaitGoalReached = true;
  PaintRope(true);
  while (_isWaitGoalReached) {
    const LineRenderingManager* rope = _lineRenderingManager.Get();
    if (rope && rope->IsHandOn()) {
      co_await NextFrame();
      continue;
    }
    // Released in the goal. A second goal wait that sees the release too must not clear the
    // stage twice.
    if (Status() == GameStatus::ResultFail || successStarted_) co_return;
    successStarted_ = true;
    co_await SuccessSequence();
    co_return;
  }
  PaintRope(false);  // the hand left the goal
}

Task<> StageManager::SuccessSequence() {
  SetStatus(GameStatus::ResultSuccess);
  const StageSettingManager* settings = _stageSettingManager.Get();
  const bool attach = settings && settings->AttachWhenReachTheGoal();
  const bool changeImage = settings && settings->ChangeImageWhenReachTheGoal();
  if (Ref<LineController> line = _lineController) {
    co_await line->StartGoalProcess(attach, changeImage, _moveVibrationManager);
    if (line) co_await line->ReturnTheStretchedLineAsync(_moveVibrationManager);
  }
  co_await Delay(1000);
  if (SceneObject* inGame = _inGameObject.Get()) inGame->SetActive(false);
  if (SceneObject* success = _successObject.Get()) success->SetActive(true);
}

Task<> StageManager::ClearObject() {
  if (Ref<LineController> line = _lineController) co_await line->DeleteAllCollision();
}

}  // namespace rw::game
