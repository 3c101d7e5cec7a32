/*
 * Starts the stage's ReachingTheGoal task when an object tagged "hand" touches the goal, and asks
 * the stage to stop it when that contact ends. Until Initialize supplies a stage, contacts have no
 * effect.
 */
#include "game/rope/goal_collision.hpp"

#include "game/stage_interfaces.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void GoalCollision::Initialize(StageControl* stageManager) {
  _stageManager = stageManager;
}

void GoalCollision::OnContactBegin(const ContactInfo& contact) {
  if (contact.otherTag != "hand") return;
  if (StageControl* stage = _stageManager.Get())
    stage->StartTask(stage->ReachingTheGoal(), "ReachingTheGoal");
}

void GoalCollision::OnContactEnd(const ContactInfo& contact) {
  if (contact.otherTag != "hand") return;
  if (StageControl* stage = _stageManager.Get()) stage->StopReachingTheGoal();
}

}  // namespace rw::game
