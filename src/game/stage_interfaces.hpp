#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// What the rope and the screens ask of the flow above them. The flow's managers implement
// these; the rope and the interface hold them by these types, so neither includes the flow.
// Each keeps its manager's type name, so a scene file's reference to the manager binds.

// The stage now played (StageManager): the rope's reports and the screens' requests.
class StageControl : public Component {
 public:
  static constexpr std::string_view kTypeName = "StageManager";

  // From the rope: the hand at the goal, and contacts with fail objects.
  virtual Task<> ReachingTheGoal() = 0;
  virtual void StopReachingTheGoal() = 0;
  virtual void AddFailCount() = 0;
  virtual void ClearFailCount() = 0;

  // From the HUD and the result panels.
  virtual Task<> StageSkip() = 0;
  virtual Task<> StageSkipInFail() = 0;
  virtual Task<> DisplayHintLine() = 0;
  virtual void DisplayStageSelectList() = 0;
  virtual void NextStage(bool isShowReward) = 0;
  virtual void ReplayStage() = 0;

  // From the debug panel.
  virtual void DebugSetRopeAngle(float angle) = 0;
  virtual void DebugGotoStage(int stageLv) = 0;
  virtual void DebugSetRopeBreakWaitCount(int count) = 0;
  virtual void DebugSetVibrationAmp(int amplitude) = 0;
};

// The stage's authored settings (StageSettingManager) that the rope and the panels show.
class StageSettings : public Component {
 public:
  static constexpr std::string_view kTypeName = "StageSettingManager";
  virtual const std::optional<Sprite>& AfterGoalImage() const = 0;
  virtual const std::optional<std::string>& SuccessText() const = 0;
  virtual const std::optional<std::string>& FailText() const = 0;
};

// The game flow (GameManager) as the stage list sees it.
class StageChoice : public Component {
 public:
  static constexpr std::string_view kTypeName = "GameManager";
  virtual Task<> SelectStage(int stageLv) = 0;
  virtual void DisplayTitleFromStageList() = 0;
};

}  // namespace rw::game
