/*
 * Stores a label's string, size, colour and alignment, which Draw reads afresh on every call, so
 * the setters only assign. Enabling the component enters it among the interface targets and
 * disabling it takes it out again.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/render/text_anchor.hpp"
#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_targets.hpp"

namespace rw {

// An interface text label, placed inside its rectangle by its alignment. The font size is
// in reference pixels of the canvas; lines break at '\n' only.
class Text : public ComponentOf<Text>, public UiGraphic, public ColorTarget {
 public:
  static constexpr std::string_view kTypeName = "Text";
  bool PartOfInterface() const override { return true; }

  void VisitFields(FieldVisitor& v) override {
    v.Field("_text", _text);
    v.Field("_fontSize", _fontSize);
    v.Field("_color", _color);
    // The name table lets the visitor handle the enum by name.
    v.Field("_alignment", _alignment, kTextAnchorNames);
    // This flag lives in UiGraphic and starts out true.
    v.Field("_raycastTarget", raycastTarget_);
  }

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
  ColorRgba GetColor() const override { return _color; }
  void SetColor(ColorRgba color) override { _color = color; }

  const Component& AsComponent() const override { return *this; }
  void OnEnable() override { JoinUiTargets(*this); }
  void OnDisable() override { LeaveUiTargets(*this); }
  void Draw(DrawContext& context) const override;

 private:
  std::string _text;
  // Draw multiplies this by the rectangle's scale: 28 at scale 2 is drawn at 56.
  float _fontSize = 28;
  ColorRgba _color{0.1f, 0.1f, 0.1f, 1};
  TextAnchor _alignment = TextAnchor::MiddleCenter;
};

}  // namespace rw
