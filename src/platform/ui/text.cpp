/*
 * Draws the label with one pivot that serves both as the point inside the rectangle and as the
 * text block's own anchor.
 */
#include "platform/ui/text.hpp"

#include "platform/render/draw_context.hpp"

namespace rw {

void Text::Draw(DrawContext& context) const {
  if (_text.empty()) return;
  const auto rect = ScreenRect(context.GetScreen());
  if (!rect) return;
  const Vec2 pivot = AnchorPivot(_alignment);
  const TextAlign align = pivot.x < 0.25f   ? TextAlign::Left
                          : pivot.x > 0.75f ? TextAlign::Right
                                            : TextAlign::Center;
  // A pivot x of 0.5 in a rectangle 200 wide starting at 100 gives x 200.
  const Vec2 at = rect->min + Vec2{rect->size.x * pivot.x, rect->size.y * pivot.y};
  context.DrawText(_text, _fontSize * rect->scale, align, at, pivot, _color);
}

}  // namespace rw
