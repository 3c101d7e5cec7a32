#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class FadeUIView;

// The fade curtain's face to the game flow.
class FadeUIController : public ComponentOf<FadeUIController> {
 public:
  static constexpr std::string_view kTypeName = "FadeUIController";
  void VisitFields(FieldVisitor& v) override;

  Task<> FadeIn();
  Task<> FadeOut();
  void SetDark();
  void SetClear();
  void SetActiveFadeUI(bool active);

  Ref<FadeUIView> _fadeUIView;
};

}  // namespace rw::game
