#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class StageControl;

// The goal: the hand's contact starts the stage's goal wait, its end cancels it.
class GoalCollision : public ComponentOf<GoalCollision> {
 public:
  static constexpr std::string_view kTypeName = "GoalCollision";
  void Initialize(StageControl* stageManager);
  void OnContactBegin(const ContactInfo& contact) override;
  void OnContactEnd(const ContactInfo& contact) override;

 private:
  Ref<StageControl> _stageManager;
};

}  // namespace rw::game
