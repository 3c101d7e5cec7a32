/*
 * Sets up a scene that a test can fill with objects, advance one frame at a time and check by
 * pixel. Each step runs the render system, which draws into the software backend, and the pixel
 * readers look at that backend's latest frame, so changes show only after another step.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/frame/frame_loop.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/scene.hpp"

namespace rw::test {

// A scene drawn off-screen at the reference size, with a main camera of size 5 at the
// origin: 96 view pixels per world unit, world (0, 0) at view (270, 480).
struct RenderFixture {
  Scene scene;
  FrameLoop loop{scene};
  Screen screen;
  ImageCache images;
  TextRasterizer text;
  SoftwareRenderer backend;
  // Comes after everything it is handed, because members are built in declaration order.
  RenderSystem render{scene, backend, &images, &text};
  // Stays null without a camera, and PixelAtWorld must not be called then.
  Camera* camera = nullptr;

  explicit RenderFixture(bool withCamera = true) {
    scene.SetSystem(&screen);
    scene.SetSystem(&render);
    loop.AddSystem(render);
    if (withCamera) {
      ObjectRef cam = scene.CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      cam->SetPosition({0, 0, -10});
      camera = &cam->AddComponent<Camera>();
      camera->SetBackgroundColor({0, 0, 0, 1});
    }
  }

  void Frame() { loop.Step(1.0f / 60); }

  std::array<int, 4> Pixel(int x, int y) const {
    const uint8_t* p = backend.Frame().Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  // Fractions are cut off: world (0.95, 0) is view x 361.2, so column 361 is read.
  std::array<int, 4> PixelAtWorld(Vec2 world) const {
    const Vec3 s = camera->WorldToScreenPoint(Vec3(world));
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // The tolerance is inclusive and applies per channel, alpha too: 252 matches 255, 251 does not.
  static bool Near(std::array<int, 4> a, std::array<int, 4> b, int tolerance = 3) {
    for (int i = 0; i < 4; ++i)
      if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
  }
};

inline constexpr std::array<int, 4> kBlack{0, 0, 0, 255};
inline constexpr std::array<int, 4> kRed{255, 0, 0, 255};
inline constexpr std::array<int, 4> kGreen{0, 255, 0, 255};
inline constexpr std::array<int, 4> kBlue{0, 0, 255, 255};

}  // namespace rw::test
