#pragma once

#include "platform/input/screen_mapper.hpp"

namespace rw {

class Scene;

// World and screen through the scene's main camera at the time of the call; without a
// camera, the fixed view of size 5 on the reference screen.
class CameraScreenMapper final : public ScreenMapper {
 public:
  explicit CameraScreenMapper(const Scene& scene) : scene_(scene) {}
  Vec2 WorldToScreen(Vec2 world) const override;
  Vec2 ScreenToWorld(Vec2 screen) const override;

 private:
  const Scene& scene_;
  OrthographicScreenMapper fallback_;
};

}  // namespace rw
