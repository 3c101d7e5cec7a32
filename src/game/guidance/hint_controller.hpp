#pragma once

#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// The stage's hint: a line along the solution path and a hand that can trace it as a
// tutorial.
class HintController : public ComponentOf<HintController> {
 public:
  static constexpr std::string_view kTypeName = "HintController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize();
  void SetActiveHintLine(bool active);
  // Starts the tutorial run fire-and-forget and returns at once.
  void EnableTutorial(float handSpeed);
  void DisableTutorial();

  bool IsMoveHand() const { return isMoveHand; }

  Ref<LineRenderer> _hintLineRenderer;
  Ref<SpriteRenderer> _handSprite;

 private:
  Task<> TutorialAsync(float handSpeed);

  bool isMoveHand = false;
};

}  // namespace rw::game
