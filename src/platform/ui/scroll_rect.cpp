/*
 * Scrolls by moving the content, not the viewport: SetOffset limits the wanted offset through
 * MaxOffset and writes the anchored y as authoredY_ minus that offset. SetContent records the
 * baseline, so it has to run before any scrolling.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>

#include "platform/ui/rect_transform.hpp"

namespace rw {

void ScrollRect::Awake() {
  SetContent(_content);
}

void ScrollRect::SetContent(ObjectRef content) {
  _content = content;
  offset_ = 0;
  if (const SceneObject* o = _content.Get())
    if (const auto* rect = o->GetComponent<RectTransform>())
      authoredY_ = rect->AnchoredPosition().y;
}

float ScrollRect::MaxOffset(const Screen& screen) const {
  const auto* view = Object().GetComponent<RectTransform>();
  const SceneObject* content = _content.Get();
  const auto* inner = content ? content->GetComponent<RectTransform>() : nullptr;
  if (!view || !inner) return 0;
  // Both heights are in view pixels, so the difference is divided by the interface scale: content
  // 1000 over a 600 viewport at scale 2 gives 200.
  const float overflow = inner->ScreenRect(screen).size.y - view->ScreenRect(screen).size.y;
  return std::max(0.0f, overflow / screen.UiScale());
}

void ScrollRect::SetOffset(float offset, const Screen& screen) {
  SceneObject* content = _content.Get();
  auto* rect = content ? content->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  offset_ = std::clamp(offset, 0.0f, MaxOffset(screen));
  const Vec2 at = rect->AnchoredPosition();
  rect->SetAnchoredPosition({at.x, authoredY_ - offset_});
}

}  // namespace rw
