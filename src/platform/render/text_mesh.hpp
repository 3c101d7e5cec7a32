/*
 * Holds the authored state of a world text and offers it to the frame as a drawable. Draw reads
 * the fields afresh on each call, so a setter or a colour tween shows at the next draw with
 * nothing to invalidate.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/render/drawable.hpp"
#include "platform/render/text_anchor.hpp"
#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"

namespace rw {

// Text in the world (the 3D text mesh): `_characterSize` is the font size in world units;
// the text turns and scales with its object.
class TextMesh : public ComponentOf<TextMesh>, public Drawable, public ColorTarget {
 public:
  static constexpr std::string_view kTypeName = "TextMesh";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_text", _text);
    v.Field("_characterSize", _characterSize);
    v.Field("_color", _color);
    // Passed with its name table, whose order has to match the enum's, as the enum value is the
    // index.
    v.Field("_anchor", _anchor, kTextAnchorNames);
    v.Field("_sortingOrder", _sortingOrder);
  }

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float CharacterSize() const { return _characterSize; }
  void SetCharacterSize(float size) { _characterSize = size; }
  TextAnchor Anchor() const { return _anchor; }
  void SetAnchor(TextAnchor anchor) { _anchor = anchor; }
  ColorRgba GetColor() const override { return _color; }
  void SetColor(ColorRgba color) override { _color = color; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  Space DrawSpace() const override { return Space::World; }
  int SortingOrder() const override { return _sortingOrder; }
  void Draw(DrawContext& context) const override;

 private:
  std::string _text;
  // Draw multiplies this by the object's vertical scale alone: 0.5 on an object scaled by 2 gives
  // a font size of one world unit.
  float _characterSize = 0.5f;
  ColorRgba _color;
  TextAnchor _anchor = TextAnchor::MiddleCenter;
  int _sortingOrder = 0;
};

}  // namespace rw
