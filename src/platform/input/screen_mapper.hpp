#pragma once

#include "platform/scene/math.hpp"

namespace rw {

// Converts between world units and screen pixels (origin top left, y down), the way the main
// camera sees the world.
class ScreenMapper {
 public:
  virtual ~ScreenMapper() = default;
  virtual Vec2 WorldToScreen(Vec2 world) const = 0;
  virtual Vec2 ScreenToWorld(Vec2 screen) const = 0;
};

// An orthographic view: `size` world units from the centre of the screen to its top edge.
class OrthographicScreenMapper : public ScreenMapper {
 public:
  struct View {
    Vec2 cameraPosition;  // world point at the centre of the screen
    float size = 5;
    Vec2 screenSize{540, 960};
  };

  OrthographicScreenMapper() = default;
  explicit OrthographicScreenMapper(const View& view) : view_(view) {}

  Vec2 WorldToScreen(Vec2 world) const override;
  Vec2 ScreenToWorld(Vec2 screen) const override;
  const View& GetView() const { return view_; }

 private:
  float PixelsPerUnit() const { return view_.screenSize.y / (2 * view_.size); }
  View view_;
};

}  // namespace rw
