#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class TitleUIView;

// The title screen's face to the game flow: a push of the start button only raises a flag,
// which the flow waits for.
class TitleUIController : public ComponentOf<TitleUIController> {
 public:
  static constexpr std::string_view kTypeName = "TitleUIController";
  void VisitFields(FieldVisitor& v) override;

  bool IsStartButtonPushed() const { return isStartButtonPushed_; }
  void DisplayTitleUI();
  void PushStartButton();
  void SetActiveStartUIView(bool active);

  Ref<TitleUIView> _titleUIView;

 private:
  bool isStartButtonPushed_ = false;
};

}  // namespace rw::game
