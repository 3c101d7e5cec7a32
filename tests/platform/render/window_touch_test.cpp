#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "render_fixture.hpp"

namespace rw {
namespace {

// A window taller than 9:16 letterboxes the view with bars above and below. SDL rewrites finger
// positions relative to the renderer's viewport when one is set; the window maps them into
// the view itself, so a viewport left set by the last frame would map them twice.
TEST(WindowTouchTest, AFingerLandsAtItsPlaceInTheLetterboxedViewAfterAFrame) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  test::RenderFixture f{false};
  WindowOptions options;
  options.height = 1200;  // the 540x960 view sits at y 120
  SdlWindow window{f.screen, options};
  ASSERT_TRUE(window.Ok()) << window.Error();
  SdlRenderer backend{window};
  RenderSystem render{f.scene, backend};
  FrameLoop loop{f.scene};
  loop.AddSystem(render);
  loop.Step(1.0f / 60.0f);

  std::vector<SDL_TouchFingerEvent> seen;
  window.AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_FINGERDOWN) seen.push_back(e.tfinger);
  });
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 1;
  down.tfinger.windowID = SDL_GetWindowID(window.Window());
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.75f;  // window y 900: view y 780
  SDL_PushEvent(&down);
  window.PumpEvents();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].x, 0.25f, 1e-3f);
  EXPECT_NEAR(seen[0].y, 780.0f / 960.0f, 1e-3f);
}

}  // namespace
}  // namespace rw
