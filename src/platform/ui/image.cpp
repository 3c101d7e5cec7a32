#include "platform/ui/image.hpp"

#include "platform/render/draw_context.hpp"

namespace rw {

void Image::Draw(DrawContext& context) const {
  const auto rect = ScreenRect(context.GetScreen());
  if (!rect || rect->size.x <= 0 || rect->size.y <= 0) return;
  // The sprite square has +y up; view pixels run down.
  context.DrawSprite(_sprite, Affine2::FromTrs(rect->Centre(), 0, {rect->size.x, -rect->size.y}),
                     _color);
}

}  // namespace rw
