#include "platform/render/camera.hpp"

#include <algorithm>

#include "platform/scene/scene.hpp"

namespace rw {

const Screen& Camera::ViewScreen() const {
  static const Screen kReference;
  const Screen* screen = GetScene().System<Screen>();
  return screen ? *screen : kReference;
}

float Camera::PixelsPerUnit() const {
  // A size of zero or less would fold the world into a point; keep it tiny instead.
  return static_cast<float>(ViewScreen().Height()) / (2 * std::max(_orthographicSize, 1e-4f));
}

Affine2 Camera::WorldToView() const {
  const float ppu = PixelsPerUnit();
  const Vec3 eye = Object().Position();
  const Vec2 half = ViewScreen().Size() / 2;
  return {ppu, 0, 0, -ppu, half.x - eye.x * ppu, half.y + eye.y * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec2 world = WorldToView().Inverse().Apply(screen.XY());
  return {world.x, world.y, Object().Position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 view = WorldToView().Apply(world.XY());
  return {view.x, view.y, world.z - Object().Position().z};
}

Camera* Camera::Main(const Scene& scene) {
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  scene.ForEachComponent([&](Component& c) {
    if (tagged) return;
    auto* camera = dynamic_cast<Camera*>(&c);
    if (!camera || !camera->IsActiveAndEnabled()) return;
    if (camera->Object().CompareTag(kMainCameraTag))
      tagged = camera;
    else if (!first)
      first = camera;
  });
  return tagged ? tagged : first;
}

}  // namespace rw
