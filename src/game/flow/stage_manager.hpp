#pragma once

#include "game/flow/game_status.hpp"
#include "game/stage_interfaces.hpp"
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
class StageManager : public ComponentOf<StageManager, StageControl> {
 public:
  static constexpr std::string_view kTypeName = "StageManager";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(GameManager* gameManager, UIControlManager* uiControlManager,
                  SdkManager* sdkManager, ScoreManager* scoreManager,
                  MoveVibrationManager* moveVibrationManager, int nowStageLv, int debugMaxStageLv);
  Task<> ClearObject();
  void StartInGame(bool isTutorial);

  Task<> ReachingTheGoal() override;
  void StopReachingTheGoal() override { _isWaitGoalReached = false; }
  void AddFailCount() override { ++_failCollisionEnterCoount; }
  void ClearFailCount() override { _failCollisionEnterCoount = 0; }

  Task<> StageSkip() override;
  Task<> StageSkipInFail() override;
  Task<> ZoomCamera(bool isSuccess);
  Task<> DisplayHintLine() override;
  void DisableStage();

  // Forwarders to the game flow; they start its operations and return at once.
  void DisplayStageSelectList() override;
  void NextStage(bool isShowReward) override;
  void ReplayStage() override;
  void SelectStage(int stageLv);

  // Debug panel.
  void DebugSetRopeAngle(float angle) override;
  void DebugGotoStage(int stageLv) override;
  void DebugSetRopeBreakWaitCount(int count) override;
  void DebugSetVibrationAmp(int amplitude) override;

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
