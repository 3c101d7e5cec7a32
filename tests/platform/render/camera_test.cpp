#include <gtest/gtest.h>

#include <optional>

#include "platform/render/camera.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"

namespace rw {
namespace {

struct CameraCase {
  Vec3 cameraPos;
  float size;
  int viewW, viewH;
  Vec2 screen;
  Vec2 world;
};

TEST(Camera, ScreenToWorldAndBack) {
  const CameraCase cases[] = {
      {{0, 0, -10}, 5, 540, 960, {270, 480}, {0, 0}},        // view centre is the camera
      {{0, 0, -10}, 5, 540, 960, {270, 0}, {0, 5}},          // top edge: size above the centre
      {{0, 0, -10}, 5, 540, 960, {0, 960}, {-2.8125f, -5}},  // bottom-left corner, y up in the
                                                             // world
      {{3, -2, -10}, 5, 540, 960, {270, 480}, {3, -2}},  // the camera's position moves the world
      {{0, 0, -10}, 10, 540, 960, {270, 0}, {0, 10}},    // zoomed out twice as far
      {{0, 0, -10}, 5, 1080, 1920, {540, 0}, {0, 5}},    // a bigger view sees the same world
  };
  for (const auto& c : cases) {
    Scene scene;
    Screen screen(c.viewW, c.viewH);
    scene.SetSystem(&screen);
    ObjectRef o = scene.CreateObject("cam");
    o->SetPosition(c.cameraPos);
    auto& cam = o->AddComponent<Camera>();
    cam.SetOrthographicSize(c.size);
    const Vec3 w = cam.ScreenToWorldPoint(Vec3(c.screen));
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_FLOAT_EQ(w.z, c.cameraPos.z);  // z 0 lies in the camera's plane
    const Vec3 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
  }
}

TEST(Camera, NonPositiveSizeStaysFinite) {
  Scene scene;
  auto& cam = scene.CreateObject("cam")->AddComponent<Camera>();
  cam.SetOrthographicSize(0);
  const Vec3 w = cam.ScreenToWorldPoint({0, 0, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

// The same answers from the scene walk and from the render system's camera list, which
// keeps the cameras in the order they woke however often they are switched off and on.
TEST(Camera, MainPrefersTheTaggedActiveCamera) {
  for (const bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "camera list" : "scene walk");
    Scene scene;
    NullRenderer null;
    std::optional<RenderSystem> render;
    auto& early = scene.CreateObject("early")->AddComponent<Camera>();
    if (withList) render.emplace(scene, null);  // the list takes in the camera already there
    EXPECT_EQ(scene.System<CameraList>() != nullptr, withList);
    EXPECT_EQ(Camera::Main(scene), &early);
    auto& plain = scene.CreateObject("plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), &early);  // the first to wake, without a tagged one
    early.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), &plain);
    early.SetEnabled(true);
    EXPECT_EQ(Camera::Main(scene), &early);  // back in its place, not at the end
    early.Object().SetActive(false);
    ObjectRef taggedObject = scene.CreateObject("main");
    taggedObject->SetTag("MainCamera");
    auto& tagged = taggedObject->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), &tagged);
    taggedObject->SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
    taggedObject->SetActive(true);
    scene.Destroy(taggedObject);
    EXPECT_EQ(Camera::Main(scene), nullptr);
  }
}

TEST(Screen, LetterboxKeepsNineBySixteen) {
  struct Case {
    int w, h;
    Screen::Rect expected;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1000, 960, {230, 0, 540, 960}},  // wide window: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // tall window: bars above and below
      {1080, 1920, {0, 0, 1080, 1920}},
      {0, 0, {0, 0, 1, 1}},  // a minimised window still gives a view
  };
  for (const auto& c : cases) {
    const Screen::Rect r = Screen::Letterbox(c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

TEST(Screen, WindowPointsMapIntoTheLetterboxedView) {
  Screen screen(1080, 1920);  // high-density output twice the window's points
  screen.SetWindowPlacement({115, 0}, {540, 960});
  const Vec2 v = screen.WindowToView({115 + 270, 480});
  EXPECT_FLOAT_EQ(v.x, 540);
  EXPECT_FLOAT_EQ(v.y, 960);
  const Vec2 bar = screen.WindowToView({10, 10});  // in the left bar: outside the view
  EXPECT_LT(bar.x, 0);
  const Vec2 back = screen.ViewToWindow(v);
  EXPECT_FLOAT_EQ(back.x, 385);
}

}  // namespace
}  // namespace rw
