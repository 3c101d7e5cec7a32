/*
 * Maps between world units and view pixels for an orthographic camera and picks the camera a scene
 * is seen through. Both directions of the mapping come from one matrix, so they stay inverses of
 * each other. Awake has to number a camera before OnEnable adds it, because the list sorts by that
 * number.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <atomic>

#include "platform/scene/scene.hpp"

namespace rw {

const Screen& Camera::ViewScreen() const {
  static const Screen kReference;
  const Screen* screen = GetScene().System<Screen>();
  return screen ? *screen : kReference;
}

float Camera::PixelsPerUnitOf(float orthographicSize, const Screen& screen) {
  // A size of zero or less would fold the world into a point; keep it tiny instead.
  return static_cast<float>(screen.Height()) / (2 * std::max(orthographicSize, 1e-4f));
}

float Camera::PixelsPerUnit() const {
  return PixelsPerUnitOf(_orthographicSize, ViewScreen());
}

Affine2 Camera::WorldToView() const {
  return WorldToViewOf(Object().Position().XY(), _orthographicSize, ViewScreen());
}

Affine2 Camera::WorldToViewOf(Vec2 eye, float orthographicSize, const Screen& screen) {
  const float ppu = PixelsPerUnitOf(orthographicSize, screen);
  const Vec2 half = screen.Size() / 2;
  // Puts the eye at the view's centre and flips y. With 100 pixels per unit, eye (2, 1) and half
  // (400, 500), the offsets are 200 and 600, so world (2, 1) lands on 2 * 100 + 200 = 400 and 600
  // - 1 * 100 = 500.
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

namespace {

uint64_t NextWakeOrder() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace

void Camera::Awake() {
  wakeOrder_ = NextWakeOrder();
}

void Camera::OnEnable() {
  if (auto* list = GetScene().System<CameraList>()) list->Add(*this);
}

void Camera::OnDisable() {
  if (auto* list = GetScene().System<CameraList>()) list->Remove(*this);
}

CameraList::CameraList(const Scene& scene) {
  scene.ForEachComponent([this](Component& c) {
    if (auto* camera = dynamic_cast<Camera*>(&c); camera && camera->IsActiveAndEnabled())
      Add(*camera);
  });
}

void CameraList::Add(Camera& camera) {
  // Removing first keeps a camera from being listed twice and drops refs that have gone empty.
  Remove(camera);
  auto at = std::find_if(cameras_.begin(), cameras_.end(), [&](const Ref<Camera>& c) {
    return c && c->wakeOrder_ > camera.wakeOrder_;
  });
  // Goes in before the first camera that woke later, so one that is enabled again gets its old
  // place back.
  cameras_.insert(at, Ref<Camera>(&camera));
}

void CameraList::Remove(Camera& camera) {
  std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.Get() == &camera; });
}

Camera* CameraList::Main() const {
  Camera* first = nullptr;
  for (const Ref<Camera>& ref : cameras_) {
    Camera* camera = ref.Get();
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    // A tagged camera wins even after an untagged one was found, so the loop can't stop at the
    // first active camera.
    if (camera->Object().CompareTag(Camera::kMainCameraTag)) return camera;
    if (!first) first = camera;
  }
  return first;
}

Camera* Camera::Main(const Scene& scene) {
  if (const auto* list = scene.System<CameraList>()) return list->Main();
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  scene.ForEachComponent([&](Component& c) {
    // The callback can't end the walk, so components after the tagged camera are skipped here.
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
