#pragma once

#include <vector>

#include "game/flow/game_status.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class MoveVibrationManager;
class StageManager;
class SystemInputController;

// The one top-level component of the main scene: the screen state, and the stage start that
// picks a stage, copies it, hands it the managers and lets the finger drag its rope.
class GameManager : public ComponentOf<GameManager> {
 public:
  static constexpr std::string_view kTypeName = "GameManager";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  GameStatus GetGameStatus() const { return gameStatus_; }
  void SetGameStatus(GameStatus status) { gameStatus_ = status; }

  Task<> StartGame(int stageLv);
  // Index of the template that `stageLv` plays: levels beyond the count wrap around.
  static int TemplateIndex(int stageLv, int templateCount);
  Ref<StageManager> CurrentStage() const { return _currentStageManager; }

  Ref<SystemInputController> _systemInputController;
  std::vector<ObjectRef> _stages;
  ObjectRef _testStage;
  Ref<MoveVibrationManager> _moveVibrationManager;

 private:
  Ref<StageManager> _currentStageManager;
  GameStatus gameStatus_ = GameStatus::None;
};

}  // namespace rw::game
