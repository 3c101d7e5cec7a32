#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class StageManager;

// The goal: the hand's contact starts the stage's goal wait, its end cancels it.
class GoalCollision : public ComponentOf<GoalCollision> {
 public:
  static constexpr std::string_view kTypeName = "GoalCollision";
  void Initialize(StageManager* stageManager);
  void OnContactBegin(const ContactInfo& contact) override;
  void OnContactEnd(const ContactInfo& contact) override;

 private:
  Ref<StageManager> _stageManager;
};

}  // namespace rw::game
