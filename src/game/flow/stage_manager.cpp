/*
 * Takes a stage from its setup through play to an ending. Initialize hands the managers to the
 * stage's parts and resets the attempt, and StartInGame then starts a task that watches the fail
 * count. Play ends in StageFail when that count passes 5, or in SuccessSequence when the finger
 * lifts while ReachingTheGoal is waiting; both finish in ZoomCamera, which opens the result panel.
 * The screen state itself is kept by GameManager, so Status and SetStatus go through it.
 */
#include "game/flow/stage_manager.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/flow/ui_control_manager.hpp"
#include "game/guidance/fukidashi_controller.hpp"
#include "game/guidance/hint_controller.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/rope/goal_collision.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/sound/sound_cues.hpp"
#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void StageManager::VisitFields(FieldVisitor& v) {
  v.Field("_mainCamera", _mainCamera);
  v.Field("_stageSettingManager", _stageSettingManager);
  v.Field("_successUIController", _successUIController);
  v.Field("_failUIController", _failUIController);
  v.Field("_hintController", _hintController);
  v.Field("_inGameObject", _inGameObject);
  v.Field("_successObject", _successObject);
  v.Field("_failObject", _failObject);
  v.Field("_lineRenderingManager", _lineRenderingManager);
  v.Field("_goalCollision", _goalCollision);
  v.Field("_lineController", _lineController);
  v.Field("_fukidashiController", _fukidashiController);
}

// Without a GameManager the answer is None, which no test for a result matches, and SetStatus then
// changes nothing.
GameStatus StageManager::Status() const {
  const GameManager* game = _gameManager.Get();
  return game ? game->GetGameStatus() : GameStatus::None;
}

void StageManager::SetStatus(GameStatus status) {
  if (GameManager* game = _gameManager.Get()) game->SetGameStatus(status);
}

// Has to run before StartInGame, which works with the managers stored here. Clearing the count and
// both ending flags is what allows a new attempt to fail or succeed once more.
void StageManager::Initialize(GameManager* gameManager, UIControlManager* uiControlManager,
                              SdkManager* sdkManager, ScoreManager* scoreManager,
                              MoveVibrationManager* moveVibrationManager, int nowStageLv,
                              int debugMaxStageLv) {
  _gameManager = gameManager;
  _uiControlManager = uiControlManager;
  _sdkManager = sdkManager;
  _scoreManager = scoreManager;
  _moveVibrationManager = moveVibrationManager;
  _nowStageLv = nowStageLv;
  _failCollisionEnterCoount = 0;
  failStarted_ = false;
  successStarted_ = false;
  StageSettingManager* settings = _stageSettingManager.Get();
  // The panels get this stage as their target and are hidden; ZoomCamera shows the right one when
  // an ending is over.
  if (SuccessUIController* success = _successUIController.Get()) {
    success->Initialize(this, settings);
    success->SetActiveFrame(false);
  }
  if (FailUIController* fail = _failUIController.Get()) {
    fail->Initialize(this, settings);
    fail->SetActiveFrame(false);
  }
  if (SceneObject* success = _successObject.Get()) success->SetActive(false);
  if (GoalCollision* goal = _goalCollision.Get()) goal->Initialize(this);
  if (uiControlManager)
    if (DebugUIController* debug = uiControlManager->GetDebugUIController())
      debug->Initialize(this, debugMaxStageLv);
  if (LineRenderingManager* rope = _lineRenderingManager.Get())
    rope->Initialize(settings, moveVibrationManager);
  // The parts above have been wired by now, with null settings passed on as they are. The return
  // skips the rope colour and the camera size, which are read from the settings.
  if (!settings) {
    log::Error("StageManager on '" + Object().Path() + "' has no StageSettingManager");
    return;
  }
  PaintRope(false);
  // A stage without a play size keeps its camera's own.
  if (Camera* camera = _mainCamera.Get(); camera && settings->ZoomCameraSizeMin() > 0)
    camera->SetOrthographicSize(settings->ZoomCameraSizeMin());
  _isWaitGoalReached = false;
}

// The HUD's hint and the hint line are switched as opposites. In a tutorial the line and the hand
// are shown from the start, so the HUD offers no hint; otherwise the HUD offers it and
// DisplayHintLine shows the line on request. The hand speed falls back to 1.0 without settings.
void StageManager::StartInGame(bool isTutorial) {
  InGameUIController* hud = _uiControlManager ? _uiControlManager->GetInGameUIConroller() : nullptr;
  HintController* hint = _hintController.Get();
  if (isTutorial) {
    if (hud) hud->SetActiveHint(false);
    if (hint) {
      hint->SetActiveHintLine(true);
      const StageSettingManager* settings = _stageSettingManager.Get();
      hint->EnableTutorial(settings ? settings->TutorialHandSpeed() : 1.0f);
    }
  } else {
    if (hud) hud->SetActiveHint(true);
    if (hint) hint->SetActiveHintLine(false);
  }
  StartTask(CountFailCollisionAsync(), "CountFailCollisionAsync");
  if (FukidashiController* bubble = _fukidashiController.Get()) bubble->SetActiveFukidashi(true);
  SetStatus(GameStatus::PlayInGame);
}

// AddFailCount and ClearFailCount change the count between frames, and this loop looks at it once
// a frame. Five contacts are tolerated and the sixth without a clear between them fails the stage.
// Success is tested first, so a high count in the frame of a clear no longer starts a fail.
Task<> StageManager::CountFailCollisionAsync() {
  while (true) {
    if (Status() == GameStatus::ResultSuccess) co_return;
    // The fail sequence runs once per stage attempt, however long the count stays high.
    if (_failCollisionEnterCoount > 5 && !failStarted_) {
      failStarted_ = true;
      StartTask(StageFail(), "StageFail");
    }
    co_await NextFrame();
  }
}

// Shared by the fail, success and skip endings. Play is hidden before the result appears so that
// the two do not overlap; a missing object is passed over.
void StageManager::ShowResultObject(const ObjectRef& result) {
  if (SceneObject* inGame = _inGameObject.Get()) inGame->SetActive(false);
  if (SceneObject* shown = result.Get()) shown->SetActive(true);
}

Task<> StageManager::StageFail() {
  // Set before the first wait, so a ReachingTheGoal that is still waiting sees the fail when the
  // finger lifts and does not clear the stage as well.
  SetStatus(GameStatus::ResultFail);
  PlayCue(GetScene(), Cue::Fail);
  if (FukidashiController* bubble = _fukidashiController.Get()) bubble->SetActiveFukidashi(false);
  if (SdkManager* sdk = _sdkManager.Get()) {
    sdk->ProgressionStageFail(_nowStageLv);
    sdk->SendEventStageFail(_nowStageLv);
  }
  // The local handle is held across the wait. The failing rope is played out in full before the
  // result object replaces it.
  if (Ref<LineController> line = _lineController) co_await line->StartFailProcess();
  if (HintController* hint = _hintController.Get()) hint->DisableTutorial();
  co_await Delay(500);
  ShowResultObject(_failObject);
  co_await Delay(1000);
  co_await ZoomCamera(false);
}

// Needs both the line and the settings, and otherwise leaves the colour as it is.
void StageManager::PaintRope(bool goalColour) {
  LineController* line = _lineController.Get();
  const StageSettingManager* settings = _stageSettingManager.Get();
  if (line && settings)
    line->SetRopeColor(goalColour ? settings->RopeGoalColor() : settings->RopeNormalColor());
}

// Being in the goal is not enough: the rope turns to the goal colour and the loop waits, frame by
// frame, for the hand to lift. StopReachingTheGoal lowers the flag, which ends the loop and brings
// the normal colour back. A missing rope component counts as a lifted hand.
Task<> StageManager::ReachingTheGoal() {
  _isWaitGoalReached = true;
  PaintRope(true);
  PlayCue(GetScene(), Cue::Goal);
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
  // Comes first because CountFailCollisionAsync ends itself on this state, which stops a late fail
  // from breaking into the sequence.
  SetStatus(GameStatus::ResultSuccess);
  PlayCue(GetScene(), Cue::Clear);
  if (FukidashiController* bubble = _fukidashiController.Get()) bubble->SetActiveFukidashi(false);
  if (HintController* hint = _hintController.Get()) hint->DisableTutorial();
  const StageSettingManager* settings = _stageSettingManager.Get();
  // Both switches are copied out before the first wait, so the raw settings pointer is not used
  // after one.
  const bool attach = settings && settings->AttachWhenReachTheGoal();
  const bool changeImage = settings && settings->ChangeImageWhenReachTheGoal();
  if (Ref<LineController> line = _lineController) {
    // The two rope steps run one after the other, the goal process first. The line can go away
    // during the first, so it is tested before the second.
    co_await line->StartGoalProcess(attach, changeImage, _moveVibrationManager);
    if (line) co_await line->ReturnTheStretchedLineAsync(_moveVibrationManager);
  }
  co_await Delay(1000);
  ShowResultObject(_successObject);
  co_await Delay(1000);
  co_await ZoomCamera(true);
}

// Reaches the success panel without a goal: the rope steps are left out, and the ad is waited for
// before anything changes on screen. ZoomCamera(true) then reports the level as completed, as it
// does for a real clear.
Task<> StageManager::StageSkip() {
  if (Ref<GameManager> game = _gameManager) co_await game->DispRewardAds();
  co_await Delay(500);
  if (FukidashiController* bubble = _fukidashiController.Get()) bubble->SetActiveFukidashi(false);
  ShowResultObject(_successObject);
  PlayCue(GetScene(), Cue::Clear);
  co_await Delay(1000);
  co_await ZoomCamera(true);
}

Task<> StageManager::StageSkipInFail() {
  co_await Delay(500);
  Ref<GameManager> game = _gameManager;
  if (!game) co_return;
  // From the ad request on the skip is owed to the player: the rest runs as the flow's own
  // task, so it carries through even if this stage goes away during the ad.
  const TaskHandle skip =
      game->StartTask(SkipAfterRewardedAd(game, _sdkManager, _nowStageLv), "StageSkipInFail");
  // This only keeps the caller waiting until the skip is done; the skip itself does not depend on
  // the wait.
  co_await WaitFor(skip);
}

// Static, with its arguments taken by value, so it uses no member of the stage after a wait. It
// reports the completion itself because this route never reaches ZoomCamera. The true passed to
// NextStage stops an interstitial from following the rewarded ad. The caller must pass a live
// game, which is used before the first test.
Task<> StageManager::SkipAfterRewardedAd(Ref<GameManager> game, Ref<SdkManager> sdk, int stageLv) {
  co_await game->DispRewardAds();
  if (sdk) {
    sdk->ProgressionCompleteStage(stageLv);
    sdk->SendEventStageClear(stageLv);
  }
  if (game) game->StartTask(game->NextStage(true), "NextStage");
}

Task<> StageManager::ZoomCamera(bool isSuccess) {
  // Reported before the zoom, so the clear is recorded even if the stage goes away while the
  // camera is moving.
  if (isSuccess)
    if (SdkManager* sdk = _sdkManager.Get()) {
      sdk->ProgressionCompleteStage(_nowStageLv);
      sdk->SendEventStageClear(_nowStageLv);
    }
  const StageSettingManager* settings = _stageSettingManager.Get();
  const float sizeMax = settings ? settings->ZoomCameraSizeMax() : 0;
  if (Ref<Camera> camera = _mainCamera) {
    float size = camera->OrthographicSize();
    // The test comes before each step, so the last step may pass the maximum; a maximum of
    // 0 (none authored) zooms nothing.
    while (size < sizeMax) {
      // Scaling by the frame time makes the speed 5 size units per unit of time at any frame rate.
      // With a frame time of 0.1 each step adds 0.5: from 6 towards a maximum of 6.8 the size goes
      // to 6.5, then to 7.0, and stops.
      size += GetScene().DeltaTime() * 5.0f;
      camera->SetOrthographicSize(size);
      co_await NextFrame();
      // A vanished camera is taken to mean that the stage is going, so the task ends without
      // opening a panel.
      if (!camera) co_return;
    }
  }
  if (_uiControlManager)
    if (InGameUIController* hud = _uiControlManager->GetInGameUIConroller())
      hud->SetActiveInGameUI(false);
  // The panel opens only after the zoom has ended and the HUD is hidden, so its buttons cannot be
  // used while the ending still plays.
  if (isSuccess) {
    if (SuccessUIController* success = _successUIController.Get()) success->SetActiveFrame(true);
  } else if (FailUIController* fail = _failUIController.Get()) {
    fail->SetActiveFrame(true);
  }
}

// The hint is shown after the rewarded ad has ended. The HUD's offer is then withdrawn, as the
// line is already visible, and the parts are looked up after the wait because they may have
// changed during it.
Task<> StageManager::DisplayHintLine() {
  if (Ref<GameManager> game = _gameManager) co_await game->DispRewardAds();
  if (_uiControlManager)
    if (InGameUIController* hud = _uiControlManager->GetInGameUIConroller())
      hud->SetActiveHint(false);
  if (HintController* hint = _hintController.Get()) {
    hint->SetActiveHintLine(true);
    hint->DisableTutorial();
  }
}

// RunStartGame awaits this before it destroys the stage, so the line's collision is removed while
// its owner still exists.
Task<> StageManager::ClearObject() {
  if (Ref<LineController> line = _lineController) co_await line->DeleteAllCollision();
}

// Hides play and stops the tutorial but keeps the stage alive. GameManager uses it when leaving
// for another stage or the title, and destroys the stage at the next start.
void StageManager::DisableStage() {
  if (HintController* hint = _hintController.Get()) hint->DisableTutorial();
  if (SceneObject* inGame = _inGameObject.Get()) inGame->SetActive(false);
}

// The game flow's operations run as its own tasks, so they outlive the stage they destroy.
void StageManager::DisplayStageSelectList() {
  if (GameManager* game = _gameManager.Get())
    game->StartTask(game->DisplayStageSelectList(), "DisplayStageSelectList");
}

void StageManager::NextStage(bool isShowReward) {
  if (GameManager* game = _gameManager.Get())
    game->StartTask(game->NextStage(isShowReward), "NextStage");
}

void StageManager::ReplayStage() {
  if (GameManager* game = _gameManager.Get()) game->StartTask(game->ReplayStage(), "ReplayStage");
}

void StageManager::SelectStage(int stageLv) {
  if (GameManager* game = _gameManager.Get())
    game->StartTask(game->SelectStage(stageLv), "SelectStage");
}

void StageManager::DebugSetRopeAngle(float angle) {
  if (LineRenderingManager* rope = _lineRenderingManager.Get()) rope->RopeBreakAngle = angle;
}

// Called directly rather than as a task, since GameManager's DebugGotoStage is a plain function
// that starts its own task.
void StageManager::DebugGotoStage(int stageLv) {
  if (GameManager* game = _gameManager.Get()) game->DebugGotoStage(stageLv);
}

void StageManager::DebugSetRopeBreakWaitCount(int count) {
  if (LineRenderingManager* rope = _lineRenderingManager.Get()) rope->RopeBreakWaitNum = count;
}

// Goes to the manager handed in by Initialize, which is not part of this stage, so the amplitude
// is not tied to the stage's life.
void StageManager::DebugSetVibrationAmp(int amplitude) {
  if (MoveVibrationManager* vibration = _moveVibrationManager.Get())
    vibration->DebugSetAmplitude(amplitude);
}

}  // namespace rw::game
