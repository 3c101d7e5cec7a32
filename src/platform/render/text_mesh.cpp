/*
 * Turns a world text into a single DrawText call, converting its size and position from world
 * units to the view.
 */
#include "platform/render/text_mesh.hpp"

#include <cmath>

#include "platform/render/draw_context.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {

void TextMesh::Draw(DrawContext& context) const {
  if (_text.empty()) return;
  const SceneObject& o = Object();
  const Vec2 scale = o.LossyScale().XY();
  const float size = _characterSize * std::abs(scale.y) * context.PixelsPerUnit();
  const Vec2 pivot = AnchorPivot(_anchor);
  // The pivot's x is 0, 0.5 or 1, so the quarter marks separate the three columns without
  // comparing floats for equality.
  const TextAlign align = pivot.x < 0.25f   ? TextAlign::Left
                          : pivot.x > 0.75f ? TextAlign::Right
                                            : TextAlign::Center;
  context.DrawText(_text, size, align, context.WorldToView().Apply(o.Position().XY()), pivot,
                   _color, o.EulerAngles().z);
}

}  // namespace rw
