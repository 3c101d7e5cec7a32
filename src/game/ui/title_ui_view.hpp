#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace rw::game {

class TitleUIController;

// The title screen's widgets: the start button's click stream and its pulse (the button
// grows while the circle behind it turns to the highlight colour, then both go back).
class TitleUIView : public ComponentOf<TitleUIView> {
 public:
  static constexpr std::string_view kTypeName = "TitleUIView";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void SetActiveMoveButton(bool active);
  Task<> MoveButtonAsync();
  bool IsMoveButton() const { return _isMoveButton; }

  Ref<Button> _startButton;
  Ref<Image> _circleImage;
  Ref<TitleUIController> _titleUIController;
  ColorRgba _startColor{1, 1, 1, 1};
  ColorRgba _endColor{1, 1, 1, 1};

 private:
  // Starts the scale and colour tweens of one half of the pulse.
  bool TweenTo(Vec3 scale, ColorRgba color);

  bool _isMoveButton = false;
  bool _isTweenEndColor = false;
  bool _isTweenEndScale = false;
  // A loop asked to stop runs to the end of its cycle; asked again meanwhile, it goes on.
  TaskHandle pulseLoop_;
};

}  // namespace rw::game
