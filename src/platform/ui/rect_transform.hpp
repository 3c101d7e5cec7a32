#pragma once

#include <cstdint>
#include <string_view>

#include "platform/render/screen.hpp"
#include "platform/scene/component.hpp"

namespace rw {

// A component found on an object or up its parents, kept while the scene's hierarchy stays
// as it was (Scene::HierarchyStamp). A copy starts empty: it belongs to another object.
template <class T>
struct HierarchyMemo {
  uint64_t stamp = 0;
  const T* found = nullptr;
  HierarchyMemo() = default;
  HierarchyMemo(const HierarchyMemo&) {}
  HierarchyMemo& operator=(const HierarchyMemo&) { return *this; }
};

// An interface element's place in view pixels: an axis-aligned rectangle and the scale
// that layouts and object scales have applied (fonts grow with it).
struct UiRect {
  Vec2 min;  // top-left corner
  Vec2 size;
  float scale = 1;

  Vec2 Centre() const { return min + size / 2; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// Anchored layout on the portrait canvas, in reference pixels of the 540x960 canvas
// (scaled with the view). Coordinates run from the top left, y down: anchors (0, 0) are
// the parent's top-left corner and (1, 1) its bottom-right. The rectangle is laid out in
// the nearest ancestor that has a RectTransform (the whole canvas when none, or when a
// Canvas comes first); the object's scale grows it about its pivot, children included.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";
  bool PartOfInterface() const override { return true; }

  void VisitFields(FieldVisitor& v) override {
    v.Field("_anchorMin", _anchorMin);
    v.Field("_anchorMax", _anchorMax);
    v.Field("_pivot", _pivot);
    v.Field("_anchoredPosition", _anchoredPosition);
    v.Field("_sizeDelta", _sizeDelta);
  }

  Vec2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vec2 a) { Assign(_anchorMin, a); }
  Vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vec2 a) { Assign(_anchorMax, a); }
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 p) { Assign(_pivot, p); }
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vec2 p) { Assign(_anchoredPosition, p); }
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 s) { Assign(_sizeDelta, s); }

  UiRect ScreenRect(const Screen& screen) const;

 private:
  // Layout fields are written on every frame by some views; only a change is news.
  void Assign(Vec2& field, Vec2 value) {
    if (field == value) return;
    field = value;
    MarkLayoutChanged();
  }
  // Maps this element's own coordinates (reference pixels from its rectangle's top-left)
  // onto the canvas: canvas = offset + scale * local.
  struct Placement {
    Vec2 offset;
    Vec2 scale{1, 1};
    Vec2 size;
  };
  Placement Place(Vec2 canvasSize) const;
  // The nearest laid-out ancestor's RectTransform: none under a Canvas or at the top.
  const RectTransform* LayoutParent() const;

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition;
  Vec2 _sizeDelta{100, 100};
  // Interface hit tests lay elements out on every touch frame; the walk up is kept.
  mutable HierarchyMemo<RectTransform> layoutParent_;
};

}  // namespace rw
