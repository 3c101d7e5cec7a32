// The demo rope and pin tint, in a scene and through the game binary's script runner.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "demo/demo_registry.hpp"
#include "demo/demo_rope.hpp"
#include "demo/demo_touch_tint.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/png_io.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

constexpr ColorRgba kPinBlue{0, 0, 1, 1};

// Start (0, -2), one waypoint at the origin, a pin at (1, 1): the last segment touches the
// pin when the pointer is up and to the right, and misses it up and to the left.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Start", "position": [0, -2]},
  {"name": "Rope", "tag": "Line", "components": [
    {"type": "LineRenderer", "_startWidth": 0.1, "_endWidth": 0.1},
    {"type": "DemoRope", "_start": "Start", "_waypoints": [[0, 0]]}]},
  {"name": "Pin", "position": [1, 1], "components": [
    {"type": "SpriteRenderer", "_color": "#0000ff"},
    {"type": "CircleCollider2D", "radius": 0.2},
    {"type": "DemoTouchTint", "_touchTag": "Line"}]}
]})";

// Drives the scene above with real input and physics but no window: a test injects pointer events
// in screen pixels, steps frames, then reads the rope's corners and the pin's colour.
class DemoRopeScene : public ::testing::Test {
 protected:
  DemoRopeScene() {
    // Both registrations come before the load, because the loader needs the component types that
    // the scene text names.
    RegisterPlatformComponents(registry);
    RegisterDemoComponents(registry);
    loop.AddSystem(input);
    loop.AddSystem(physics);
    // AddSystem lets the loop run the input; this call is separate and lets code that holds the
    // scene look it up.
    scene.SetSystem<InputSystem>(&input);
    SceneLoader loader(scene, registry);
    const SceneFileResult loaded = loader.LoadText(kScene, "rope.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(1.0f / 60);
  }
  // Injected pointer positions are screen pixels, so world points go through the main camera. The
  // scene must be loaded first, or there is no camera to ask.
  Vec2 ToScreen(Vec2 world) const {
    return Camera::Main(scene)->WorldToScreenPoint(Vec3(world)).XY();
  }
  const DemoRope& Rope() const { return *scene.Find("Rope")->GetComponent<DemoRope>(); }
  ColorRgba PinColor() const {
    return scene.Find("Pin")->GetComponent<SpriteRenderer>()->GetColor();
  }
  bool PinTouched() const { return scene.Find("Pin")->GetComponent<DemoTouchTint>()->Touched(); }

  // Members are built in this order. The capture comes first to hear whatever the load logs, and
  // the scene comes before the physics and the loop, which take a reference to it.
  log::Capture capture;
  ComponentRegistry registry;
  Scene scene;
  InputSystem input;
  PhysicsWorld physics{scene};
  FrameLoop loop{scene};
};

TEST_F(DemoRopeScene, PinIsTintedWhileALastSegmentTouchesIt) {
  Frames(2);
  EXPECT_EQ(Rope().Corners().size(), 2u) << "no pointer yet: start and waypoint only";
  EXPECT_EQ(PinColor(), kPinBlue);

  // The last segment now runs from (0, 0) to (2, 2), straight through the pin's centre at (1, 1).
  input.InjectMouseMove(ToScreen({2, 2}));
  Frames(3);
  ASSERT_EQ(Rope().Corners().size(), 3u);
  EXPECT_NEAR(Rope().Corners().back().x, 2, 1e-3);
  EXPECT_NEAR(Rope().Corners().back().y, 2, 1e-3);
  const LineRenderer& line = *scene.Find("Rope")->GetComponent<LineRenderer>();
  EXPECT_EQ(line.PositionCount(), 3);
  // Segments join neighbouring corners, so three corners give two.
  ASSERT_EQ(Rope().Segments().size(), 2u);
  for (const Ref<PolygonCollider2D>& segment : Rope().Segments()) {
    ASSERT_TRUE(segment);
    EXPECT_TRUE(segment->Object().ActiveInHierarchy());
    EXPECT_EQ(segment->Object().Tag(), "Line");
    const RigidBody2D* body = segment->Object().GetComponent<RigidBody2D>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is not moved by gravity or contacts, so a segment stays where the rope puts
    // it.
    EXPECT_TRUE(body->IsKinematic());
  }
  EXPECT_TRUE(PinTouched());
  EXPECT_EQ(PinColor(), (ColorRgba{0.92f, 0.12f, 0.12f, 1}));

  // The segment to (-2, 2) is at right angles to the pin's direction. Its nearest point is the
  // origin, about 1.41 from the pin's centre and far outside the 0.2 radius.
  input.InjectMouseMove(ToScreen({-2, 2}));
  Frames(3);
  EXPECT_FALSE(PinTouched());
  EXPECT_EQ(PinColor(), kPinBlue);
  EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(DemoRopeScene, FollowsTheFirstFingerOnATouchScreen) {
  input.SetDesktopEditor(false);
  input.InjectMouseMove(ToScreen({-2, 2}));  // ignored: touches rule now
  input.InjectTouchDown(7, ToScreen({2, 2}));
  Frames(3);
  // The mouse was put at (-2, 2), which misses the pin. An end at x = 2 and a touched pin
  // therefore show that the finger is being followed.
  ASSERT_EQ(Rope().Corners().size(), 3u);
  EXPECT_NEAR(Rope().Corners().back().x, 2, 1e-3);
  EXPECT_TRUE(PinTouched());

  // The end stays where the finger lifted.
  input.InjectTouchUp(7, ToScreen({2, 2}));
  Frames(3);
  EXPECT_NEAR(Rope().Corners().back().x, 2, 1e-3);
  EXPECT_TRUE(PinTouched());
}

// The shipped demo played by its own script with no window; the script saves its picture
// in the data directory's screenshots/.
TEST(RopeDemoRun, ScriptScreenshotShowsTheTouchedPinsRed) {
  test::TempDir dir;
  const std::string source = ROPEWRAP_SOURCE_DIR;
  // Changing into the temporary directory first makes the relative `data` and `out.txt` land
  // there. The quotes keep paths with spaces whole in the shell.
  const std::string command = "cd '" + dir.Path().string() + "' && '" + ROPEWRAP_BINARY +
                              "' --headless --scene demo/rope_demo.json --assets '" + source +
                              "/assets' --script '" + source +
                              "/assets/demo/rope_demo.script' --data-dir data > out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ostringstream output;
  output << std::ifstream(dir / "out.txt").rdbuf();
  // std::system returns a wait status, not an exit code, so a normal exit is checked before the
  // code is read. A failure prints what the game wrote.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();

  std::string error;
  const auto picture = LoadPng(dir / "data" / "screenshots" / "rope-demo.png", error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, 540);
  ASSERT_EQ(picture->height, 960);
  // Pins at their view pixels (96 per unit, world origin at (270, 480)); the rope's last
  // segment ends on (0.4, 3.6) and crosses Pin5 and Pin2 only.
  const struct {
    // Picture rows grow downwards, so world y is taken from 480. Pin2 at (270, 230) is world (0,
    // 2.6), since (480 - 230) / 96 is about 2.6, and the rope's end (0.4, 3.6) is near pixel (308,
    // 134).
    const char* pin;
    int x, y;
    bool red;
  } pins[] = {
      {"Pin1", 107, 288, false}, {"Pin2", 270, 230, true}, {"Pin3", 424, 307, false},
      {"Pin4", 385, 518, false}, {"Pin5", 193, 442, true},
  };
  for (const auto& p : pins) {
    SCOPED_TRACE(p.pin);
    const uint8_t* px = picture->Pixel(p.x, p.y);
    if (p.red) {
      // The limits are loose on purpose: a tint of 0.92 and 0.12, as in the scene test, is about
      // 235 and 31 out of 255.
      EXPECT_GT(px[0], 200);
      EXPECT_LT(px[1], 60);
      EXPECT_LT(px[2], 60);
    } else {  // the pins' own #5aa9e6
      EXPECT_NEAR(px[0], 0x5a, 3);
      EXPECT_NEAR(px[1], 0xa9, 3);
      EXPECT_NEAR(px[2], 0xe6, 3);
    }
  }
}

}  // namespace
}  // namespace rw
