/*
 * Looks up the main camera on every call rather than keeping a pointer, so a change of camera
 * counts at once and a destroyed one is not used.
 */
#include "platform/host/camera_screen_mapper.hpp"

#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

Vec2 CameraScreenMapper::WorldToScreen(Vec2 world) const {
  const Camera* camera = Camera::Main(scene_);
  return camera ? camera->WorldToScreenPoint(Vec3(world)).XY() : fallback_.WorldToScreen(world);
}

Vec2 CameraScreenMapper::ScreenToWorld(Vec2 screen) const {
  const Camera* camera = Camera::Main(scene_);
  return camera ? camera->ScreenToWorldPoint(Vec3(screen)).XY() : fallback_.ScreenToWorld(screen);
}

}  // namespace rw
