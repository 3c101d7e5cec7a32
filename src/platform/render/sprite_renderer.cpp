/*
 * Maps a unit square through the sprite's size and the object's transform, and uses that one
 * matrix for both drawing and point tests.
 */
#include "platform/render/sprite_renderer.hpp"

#include <cmath>

#include "platform/render/draw_context.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {

Affine2 SpriteRenderer::SpriteToWorld() const {
  return Object().LocalToWorld() * Affine2::FromTrs({}, 0, _size);
}

bool SpriteRenderer::Contains(Vec2 world) const {
  const Affine2 m = SpriteToWorld();
  // A zero size or scale flattens the square, leaving a matrix with no inverse; such a sprite
  // contains no point.
  if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  const Vec2 local = m.Inverse().Apply(world);
  return std::abs(local.x) <= 0.5f && std::abs(local.y) <= 0.5f;
}

void SpriteRenderer::Draw(DrawContext& context) const {
  context.DrawSprite(_sprite, context.WorldToView() * SpriteToWorld(), _color);
}

}  // namespace rw
