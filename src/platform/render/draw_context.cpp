#include "platform/render/draw_context.hpp"

#include <cmath>

#include "platform/render/geometry.hpp"
#include "platform/render/image_cache.hpp"

namespace rw {

void DrawContext::DrawSprite(const Sprite& sprite, const Affine2& toView, ColorRgba color) {
  if (color.a <= 0) return;
  if (sprite.IsImage()) {
    // Drawn at the size it covers on screen, so SVG art stays sharp.
    const Vec2 size = PictureSize(toView);
    if (drawAhead_) {
      if (images_ && !glyphsOnly_) images_->DrawAhead(sprite.image, size.x, size.y);
      return;
    }
    BitmapPtr bitmap = images_ ? images_->GetSized(sprite.image, size.x, size.y) : nullptr;
    if (bitmap) geometry::TexturedQuad(list_, bitmap, toView, color);
    return;
  }
  std::vector<Vec2>& outline = list_.Scratch().outline;
  geometry::ShapeOutline(sprite, toView, outline);
  geometry::FillOutline(list_, toView.Apply({0, 0}), outline, color);
}

Vec2 DrawContext::MeasureText(std::string_view text, float pixelSize, TextAlign align) {
  if (!text_ || drawAhead_) return {};
  const auto r = text_->Render(text, pixelSize, align);
  if (!r.bitmap) return {};
  return Vec2{static_cast<float>(r.bitmap->width), static_cast<float>(r.bitmap->height)} * r.scale;
}

void DrawContext::DrawText(std::string_view text, float pixelSize, TextAlign align, Vec2 at,
                           Vec2 pivot, ColorRgba color, float rotationDegrees) {
  if (text_ && drawAhead_) {
    if (glyphsOnly_)
      text_->DrawGlyphsAhead(text, pixelSize);
    else
      text_->RenderAhead(text, pixelSize, align);
  }
  if (!text_ || drawAhead_ || color.a <= 0) return;
  const auto r = text_->Render(text, pixelSize, align);
  if (!r.bitmap) return;
  const Vec2 size =
      Vec2{static_cast<float>(r.bitmap->width), static_cast<float>(r.bitmap->height)} * r.scale;
  // The unit square's centre sits half a box from the pivot; view y runs down, so the
  // square is mirrored in y and the rotation's sign flips with it.
  const Vec2 centreOffset{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
  const Affine2 place = Affine2::FromTrs(at, -rotationDegrees, {1, 1}) *
                        Affine2::FromTrs(centreOffset, 0, {size.x, -size.y});
  geometry::TexturedQuad(list_, r.bitmap, place, color);
}

}  // namespace rw
