#include "platform/ui/ui_graphic.hpp"

#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"

namespace rw {

std::optional<UiRect> UiGraphic::ScreenRect(const Screen& screen) const {
  const auto* rect = AsComponent().Object().GetComponent<RectTransform>();
  if (!rect) return std::nullopt;
  return rect->ScreenRect(screen);
}

int UiGraphic::SortingOrder() const {
  return Canvas::OrderOf(AsComponent().Object());
}

}  // namespace rw
