#pragma once

#include <SDL.h>

#include "platform/frame/frame_loop.hpp"
#include "platform/host/window_host.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "render_fixture.hpp"

namespace rw::test {

// A real SDL window on SDL's dummy video driver (no display needed), drawn by the SDL backend
// and driven by the window host. Check `window.Ok()` first.
struct WindowFixture {
  bool hint = SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  RenderFixture f{false};
  SdlWindow window{f.screen};
  SdlRenderer backend{window};
  RenderSystem render{f.scene, backend};
  FrameLoop loop{f.scene};
  WindowHost host{loop, window, &render};
};

}  // namespace rw::test
