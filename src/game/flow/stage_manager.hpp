#pragma once

#include "game/flow/game_status.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class FailUIController;
class FukidashiController;
class GameManager;
class GoalCollision;
class HintController;
class LineController;
class LineRenderingManager;
class MoveVibrationManager;
class ScoreManager;
class SdkManager;
class StageSettingManager;
class SuccessUIController;
class UIControlManager;

// Runs one stage from its start to its result: wires the stage's parts to the main scene's
// managers, counts fail contacts, waits at the goal for the finger to lift, plays the
// success, fail or skip sequence and forwards the panels' and the HUD's requests.
class StageManager : public ComponentOf<StageManager> {
 public:
  static constexpr std::string_view kTypeName = "StageManager";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(GameManager* gameManager, UIControlManager* uiControlManager,
                  SdkManager* sdkManager, ScoreManager* scoreManager,
                  MoveVibrationManager* moveVibrationManager, int nowStageLv, int debugMaxStageLv);
  Task<> ClearObject();
  void StartInGame(bool isTutorial);

  Task<> ReachingTheGoal();
  void StopReachingTheGoal() { _isWaitGoalReached = false; }
  void AddFailCount() { ++_failCollisionEnterCoount; }
  void ClearFailCount() { _failCollisionEnterCoount = 0; }

  Task<> StageSkip();
  Task<> StageSkipInFail();
  Task<> ZoomCamera(bool isSuccess);
  Task<> DisplayHintLine();
  void DisableStage();

  // Forwarders to the game flow; they start its operations and return at once.
  void DisplayStageSelectList();
  void NextStage(bool isShowReward);
  void ReplayStage();
  void SelectStage(int stageLv);

  // Debug panel.
  void DebugSetRopeAngle(float angle);
  void DebugGotoStage(int stageLv);
  void DebugSetRopeBreakWaitCount(int count);
  void DebugSetVibrationAmp(int amplitude);

  int FailCount() const { return _failCollisionEnterCoount; }
  bool IsWaitGoalReached() const { return _isWaitGoalReached; }
  int NowStageLv() const { return _nowStageLv; }
  GameStatus Status() const;

  Ref<Camera> _mainCamera;
  Ref<StageSettingManager> _stageSettingManager;
  Ref<SuccessUIController> _successUIController;
  Ref<FailUIController> _failUIController;
  Ref<HintController> _hintController;
  ObjectRef _inGameObject;
  ObjectRef _successObject;
  ObjectRef _failObject;
  Ref<LineRenderingManager> _lineRenderingManager;
  Ref<GoalCollision> _goalCollision;
  Ref<LineController> _lineController;
  Ref<FukidashiController> _fukidashiController;

 private:
  void SetStatus(GameStatus status);
  void PaintRope(bool goalColour);
  Task<> CountFailCollisionAsync();
  Task<> StageFail();
  Task<> SuccessSequence();
  // The fail panel's skip once its ad is asked for; holds no reference into the stage.
  static Task<> SkipAfterRewardedAd(Ref<GameManager> game, Ref<SdkManager> sdk, int stageLv);
  void ShowResultObject(const ObjectRef& result);

  Ref<GameManager> _gameManager;
  Ref<UIControlManager> _uiControlManager;
  Ref<SdkManager> _sdkManager;
  Ref<ScoreManager> _scoreManager;
  Ref<MoveVibrationManager> _moveVibrationManager;
  bool _isWaitGoalReached = false;
  int _nowStageLv = 0;
  int _failCollisionEnterCoount = 0;
  // Each ending runs once per stage attempt.
  bool failStarted_ = false;
  bool successStarted_ = false;
};

}  // namespace rw::game
