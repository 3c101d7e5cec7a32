#pragma once

#include "game/ui/button_kind.hpp"
#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

// A result panel's button in the world: a tap on the SpriteButton of the same object
// pushes this button's kind to its panel. It may pulse to invite the tap.
class SpriteUIButton : public ComponentOf<SpriteUIButton> {
 public:
  static constexpr std::string_view kTypeName = "SpriteUIButton";
  void VisitFields(FieldVisitor& v) override;
  void Awake() override;

  void Initialize(IUIButtonPush* buttonParent);
  void Push();

  ButtonKind Kind() const { return _buttonKind; }
  bool IsPulsing() const { return pulse_.IsActive(); }

  ButtonKind _buttonKind = ButtonKind::None;
  bool _isZoomInOut = false;

 private:
  // Either result panel, held as a weak handle and seen through its interface at each push.
  ComponentRefBase _buttonParent;
  TweenHandle pulse_;
};

}  // namespace rw::game
