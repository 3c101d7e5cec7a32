#pragma once

#include "game/flow/game_status.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class GameManager;
class GoalCollision;
class LineController;
class LineRenderingManager;
class MoveVibrationManager;
class StageSettingManager;

// Runs one stage from its start to its result: counts fail contacts, waits at the goal for
// the finger to lift, and plays the success or fail sequence.
class StageManager : public ComponentOf<StageManager> {
 public:
  static constexpr std::string_view kTypeName = "StageManager";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(GameManager* gameManager, MoveVibrationManager* moveVibrationManager,
                  int nowStageLv);
  void StartInGame(bool isTutorial);
  Task<> ReachingTheGoal();
  void StopReachingTheGoal() { _isWaitGoalReached = false; }
  void AddFailCount() { ++_failCollisionEnterCoount; }
  void ClearFailCount() { _failCollisionEnterCoount = 0; }
  Task<> ClearObject();

  int FailCount() const { return _failCollisionEnterCoount; }
  bool IsWaitGoalReached() const { return _isWaitGoalReached; }
  GameStatus Status() const;

  Ref<Camera> _mainCamera;
  Ref<StageSettingManager> _stageSettingManager;
  ObjectRef _inGameObject;
  ObjectRef _successObject;
  ObjectRef _failObject;
  Ref<LineRenderingManager> _lineRenderingManager;
  Ref<GoalCollision> _goalCollision;
  Ref<LineController> _lineController;

 private:
  void SetStatus(GameStatus status);
  void PaintRope(bool goalColour);
  Task<> CountFailCollisionAsync();
  Task<> StageFail();
  Task<> SuccessSequence();

  Ref<GameManager> _gameManager;
  Ref<MoveVibrationManager> _moveVibrationManager;
  bool _isWaitGoalReached = false;
  int _nowStageLv = 0;
  int _failCollisionEnterCoount = 0;
  // Each ending runs once per stage attempt.
  bool failStarted_ = false;
  bool successStarted_ = false;
};

}  // namespace rw::game
