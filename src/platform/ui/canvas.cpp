/*
 * Walks from the object itself up its parents; the nearest canvas decides, even a disabled one.
 */
#include "platform/ui/canvas.hpp"

#include "platform/scene/scene_object.hpp"

namespace rw {

int Canvas::OrderOf(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent().Get())
    if (const auto* canvas = o->GetComponent<Canvas>()) return canvas->SortingOrder();
  return 0;
}

}  // namespace rw
