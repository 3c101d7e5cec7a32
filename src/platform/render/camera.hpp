#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/screen.hpp"
#include "platform/scene/component.hpp"

namespace rw {

class Scene;

// Orthographic 2D camera at its object's position, looking along +z, axis-aligned. The
// orthographic size is half the view's height in world units.
class Camera : public ComponentOf<Camera> {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  static constexpr std::string_view kMainCameraTag = "MainCamera";
  // Half the view's height, world units: a view must show something and stay finite.
  static constexpr float kMinSize = 0.01f;
  static constexpr float kMaxSize = 10000;

  void VisitFields(FieldVisitor& v) override {
    v.Field("_orthographicSize", _orthographicSize);
    v.Range("_orthographicSize", _orthographicSize, kMinSize, kMaxSize);
    v.Field("_backgroundColor", _backgroundColor);
  }

  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  ColorRgba BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(ColorRgba color) { _backgroundColor = color; }

  // Screen positions are view pixels (origin top left, y down); z passes through as the
  // distance from the camera, so ScreenToWorldPoint({x, y, 0}) lies in the camera's plane.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // View pixels per world unit.
  float PixelsPerUnit() const;
  // The same for a camera at `eye` with `orthographicSize` on `screen` (art drawn ahead).
  static Affine2 WorldToViewOf(Vec2 eye, float orthographicSize, const Screen& screen);
  static float PixelsPerUnitOf(float orthographicSize, const Screen& screen);
  Affine2 WorldToView() const;

  // The camera that draws the world and turns touches into world positions: the first
  // active one tagged "MainCamera", else the first active camera; null when there is none.
  // "First" is the order in which the cameras woke.
  static Camera* Main(const Scene& scene);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraList;
  const Screen& ViewScreen() const;

  uint64_t wakeOrder_ = 0;

  float _orthographicSize = 5;
  ColorRgba _backgroundColor{0.11f, 0.12f, 0.16f, 1};
};

// The enabled cameras of a scene in the order they woke, so that finding the main camera,
// which drawing and every touch do, does not walk the scene. RenderSystem keeps one as a
// scene system; cameras join and leave it as they are enabled and disabled. Without one,
// Camera::Main walks the scene's components.
class CameraList {
 public:
  // Takes in the cameras that are already enabled.
  explicit CameraList(const Scene& scene);
  void Add(Camera& camera);
  void Remove(Camera& camera);
  Camera* Main() const;

 private:
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace rw
