/*
 * Turns anchors, pivot, offsets and object scales into a rectangle in view pixels. ScreenRect
 * divides the view by the interface scale, Place works up through the layout parents in reference
 * pixels, and the result is scaled back.
 */
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"

namespace rw {

const RectTransform* RectTransform::LayoutParent() const {
  const SceneObject& self = Object();
  const uint64_t stamp = self.GetScene().HierarchyStamp();
  if (layoutParent_.stamp == stamp) return layoutParent_.found;
  // Stamped before the search, so finding no parent is remembered too.
  layoutParent_.stamp = stamp;
  layoutParent_.found = nullptr;
  if (self.GetComponent<Canvas>()) return nullptr;
  for (const SceneObject* o = self.Parent().Get(); o; o = o->Parent().Get()) {
    if (o->GetComponent<Canvas>()) break;
    if (const auto* rect = o->GetComponent<RectTransform>()) {
      layoutParent_.found = rect;
      break;
    }
  }
  return layoutParent_.found;
}

RectTransform::Placement RectTransform::Place(Vec2 canvasSize) const {
  // The parent space: the nearest laid-out ancestor, or the whole canvas.
  Placement parent{{}, {1, 1}, canvasSize};
  const SceneObject& self = Object();
  if (const RectTransform* rect = LayoutParent()) parent = rect->Place(canvasSize);
  const Vec2 p = parent.size;
  const Vec2 anchorLo{_anchorMin.x * p.x, _anchorMin.y * p.y};
  const Vec2 anchorHi{_anchorMax.x * p.x, _anchorMax.y * p.y};
  const Vec2 size = anchorHi - anchorLo + _sizeDelta;
  const Vec2 pivotAt =
      anchorLo + Vec2{(anchorHi.x - anchorLo.x) * _pivot.x, (anchorHi.y - anchorLo.y) * _pivot.y} +
      _anchoredPosition;
  // With a 540-wide parent and default fields, pivotAt.x is 270 and rectMin.x 220. An object scale
  // of 2 moves the left edge to 270 + 2 * (220 - 270) = 170.
  const Vec2 rectMin = pivotAt - Vec2{size.x * _pivot.x, size.y * _pivot.y};
  const Vec3 s3 = self.LocalScale();
  const Vec2 s{s3.x, s3.y};
  // local -> parent: pivotAt + s * (rectMin + local - pivotAt)
  const Vec2 localOffset{pivotAt.x + s.x * (rectMin.x - pivotAt.x),
                         pivotAt.y + s.y * (rectMin.y - pivotAt.y)};
  Placement out;
  out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  out.offset = parent.offset + Vec2{parent.scale.x * localOffset.x, parent.scale.y * localOffset.y};
  // Left unscaled, because children lay out in this size and get the scale through out.scale.
  out.size = size;
  return out;
}

UiRect RectTransform::ScreenRect(const Screen& screen) const {
  const float k = screen.UiScale();
  const Placement place = Place(screen.Size() / k);
  Vec2 a = place.offset * k;
  Vec2 b = (place.offset + Vec2{place.scale.x * place.size.x, place.scale.y * place.size.y}) * k;
  UiRect rect;
  // A negative scale swaps the corners, so they are sorted to keep min at the top left and the
  // size positive.
  rect.min = {std::min(a.x, b.x), std::min(a.y, b.y)};
  rect.size = {std::abs(b.x - a.x), std::abs(b.y - a.y)};
  rect.scale = std::abs(place.scale.y) * k;
  return rect;
}

}  // namespace rw
