#pragma once

#include <string_view>

#include "platform/render/screen.hpp"
#include "platform/scene/component.hpp"

namespace rw {

// A vertical scroll view: its own rectangle is the viewport and a drag inside it moves
// `_content` (a child with a RectTransform taller than the viewport) up and down, never past
// either end. A press that moves more than `_dragThreshold` reference pixels becomes a drag,
// and the button under it gets no click. Nothing is clipped: cover the edges with the
// elements drawn after the list.
class ScrollRect : public ComponentOf<ScrollRect> {
 public:
  static constexpr std::string_view kTypeName = "ScrollRect";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_content", _content);
    v.Field("_dragThreshold", _dragThreshold);
  }
  void Awake() override;

  // The content's authored place is taken when it is set (or when the view wakes).
  void SetContent(ObjectRef content);
  float DragThreshold() const { return _dragThreshold; }
  // How far the content is scrolled from its authored place, in reference pixels (0 at the
  // top, MaxOffset at the bottom).
  float Offset() const { return offset_; }
  float MaxOffset(const Screen& screen) const;
  void SetOffset(float offset, const Screen& screen);

 private:
  ObjectRef _content;
  float _dragThreshold = 12;
  float authoredY_ = 0;
  float offset_ = 0;
};

}  // namespace rw
