/*
 * Gives interface graphics their rectangle, hit test flag and canvas order, all reached through
 * the component that AsComponent returns.
 */
#include "platform/ui/ui_graphic.hpp"

#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"

namespace rw {

std::optional<UiRect> UiGraphic::ScreenRect(const Screen& screen) const {
  const SceneObject& object = AsComponent().Object();
  const uint64_t stamp = object.GetScene().HierarchyStamp();
  // The lookup is repeated only after the hierarchy stamp moves; a missing RectTransform is
  // remembered as well. The rectangle itself is computed on every call.
  if (rect_.stamp != stamp) {
    rect_.stamp = stamp;
    rect_.found = object.GetComponent<RectTransform>();
  }
  const RectTransform* rect = rect_.found;
  if (!rect) return std::nullopt;
  return rect->ScreenRect(screen);
}

void UiGraphic::SetRaycastTarget(bool on) {
  if (on == raycastTarget_) return;
  raycastTarget_ = on;
  AsComponent().MarkInterfaceChanged();
}

int UiGraphic::SortingOrder() const {
  return Canvas::OrderOf(AsComponent().Object());
}

}  // namespace rw
