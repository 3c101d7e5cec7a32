/*
 * Registers the interface component types with the registry that the caller passes in, one call
 * for each type. A new component type here needs both its header included above and its own
 * Register line below.
 */
#include "platform/ui/ui_registry.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/sprite_button.hpp"
#include "platform/ui/text.hpp"

namespace rw {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Slider>();
  registry.Register<SpriteButton>();
  registry.Register<ScrollRect>();
}

}  // namespace rw
