#pragma once

#include <optional>

#include "platform/render/drawable.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rw {

class Component;

// What interface images, texts and sliders share: they draw in their object's
// RectTransform rectangle on the canvas and, as raycast targets, are found by the hit test.
class UiGraphic : public Drawable {
 public:
  virtual const Component& AsComponent() const = 0;

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on);

  // Null when the object has no RectTransform (then nothing is drawn or hit).
  std::optional<UiRect> ScreenRect(const Screen& screen) const;

  Space DrawSpace() const override { return Space::Screen; }
  int SortingOrder() const override;

 protected:
  bool raycastTarget_ = true;

 private:
  mutable HierarchyMemo<RectTransform> rect_;
};

}  // namespace rw
