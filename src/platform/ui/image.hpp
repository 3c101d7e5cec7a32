#pragma once

#include <string_view>

#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_targets.hpp"

namespace rw {

// An interface picture: its sprite (a plain box when none is set) stretched over the
// rectangle, tinted by its colour (which colour tweens drive).
class Image : public ComponentOf<Image>, public UiGraphic, public ColorTarget {
 public:
  static constexpr std::string_view kTypeName = "Image";
  bool PartOfInterface() const override { return true; }

  void VisitFields(FieldVisitor& v) override {
    v.Field("_sprite", _sprite);
    v.Field("_color", _color);
    v.Field("_raycastTarget", raycastTarget_);
  }

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
  ColorRgba GetColor() const override { return _color; }
  void SetColor(ColorRgba color) override { _color = color; }

  const Component& AsComponent() const override { return *this; }
  void OnEnable() override { JoinUiTargets(*this); }
  void OnDisable() override { LeaveUiTargets(*this); }
  void Draw(DrawContext& context) const override;

 private:
  Sprite _sprite;
  ColorRgba _color;
};

}  // namespace rw
