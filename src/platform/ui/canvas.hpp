#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace rw {

// Root of a screen-space interface tree. Canvases are drawn over the world in the order of
// their sorting order; the elements below one are drawn in scene order, later on top.
class Canvas : public ComponentOf<Canvas> {
 public:
  static constexpr std::string_view kTypeName = "Canvas";
  bool PartOfInterface() const override { return true; }

  void VisitFields(FieldVisitor& v) override { v.Field("_sortingOrder", _sortingOrder); }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    MarkInterfaceChanged();
  }

  // Sorting order of the canvas that `object` belongs to (0 outside any canvas).
  static int OrderOf(const SceneObject& object);

 private:
  int _sortingOrder = 0;
};

}  // namespace rw
