#pragma once

#include <string_view>

#include "platform/render/drawable.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"

namespace rw {

// A sprite in the world: `_size` world units across, centred on the object, turned and
// scaled with it, tinted by its colour (which colour tweens drive).
class SpriteRenderer : public ComponentOf<SpriteRenderer>, public Drawable, public ColorTarget {
 public:
  static constexpr std::string_view kTypeName = "SpriteRenderer";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_sprite", _sprite);
    v.Field("_color", _color);
    v.Field("_size", _size);
    // World units; far beyond any view, and within what a frame's raster draws exactly.
    v.Range("_size", _size.x, -kMaxSize, kMaxSize);
    v.Range("_size", _size.y, -kMaxSize, kMaxSize);
    v.Field("_sortingOrder", _sortingOrder);
  }
  static constexpr float kMaxSize = 10000;

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
  ColorRgba GetColor() const override { return _color; }
  void SetColor(ColorRgba color) override { _color = color; }
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // The sprite's square in world units: maps [-0.5, 0.5]^2 onto the drawn rectangle.
  Affine2 SpriteToWorld() const;
  // Whether a world point lies on the sprite's rectangle.
  bool Contains(Vec2 world) const;

  Space DrawSpace() const override { return Space::World; }
  int SortingOrder() const override { return _sortingOrder; }
  void Draw(DrawContext& context) const override;

 private:
  Sprite _sprite;
  ColorRgba _color;
  Vec2 _size{1, 1};
  int _sortingOrder = 0;
};

}  // namespace rw
