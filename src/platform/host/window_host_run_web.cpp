// The browser's form of the window host: the page owns the loop, so each frame is one call of
// the browser's main-loop callback (once per display refresh, requestAnimationFrame).
#include <emscripten.h>

#include <algorithm>

#include "platform/host/running_loop.hpp"
#include "platform/host/window_host.hpp"
#include "platform/input/input_system.hpp"
#include "platform/render/sdl_window.hpp"

namespace rw {
namespace {

struct MainLoop {
  FrameLoop* loop;
  SdlWindow* window;
  long frames;
  std::function<bool()> quit;
  long ran = 0;
  double last = 0;
  float step = 1.0f / 60.0f;
  float fixedStep = 0;
  bool paused = false;
};

// Set by the page (ropewrap_set_page_paused) while it covers the game.
bool pagePaused = false;

void RunFrame(void* arg) {
  MainLoop& m = *static_cast<MainLoop*>(arg);
  // Covered is hidden to the game: the background notice and every held finger lifted. The
  // lift lands in a frame of its own before the events are read, since they may carry the
  // rotation that brought the cover, and after it the finger's place would mean another.
  if (pagePaused && !m.paused) {
    m.paused = true;
    if (auto* input = m.loop->GetScene().System<InputSystem>()) input->ReleaseAllTouches();
    m.loop->Step(m.step);
    m.window->PostVisibility(false);
  } else if (!pagePaused && m.paused) {
    m.paused = false;
    m.window->PostVisibility(true);
  }
  if (!m.window->PumpEvents()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (m.paused) {
    m.last = emscripten_get_now();  // no jump in game time when play goes on
    return;
  }
  m.loop->Step(m.step);
  ++m.ran;
  if ((m.frames >= 0 && m.ran >= m.frames) || (m.quit && m.quit()) || m.window->CloseRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = emscripten_get_now();
  if (m.fixedStep <= 0)
    m.step = std::clamp(static_cast<float>((now - m.last) / 1000.0), 0.001f, WindowHost::kMaxStep);
  m.last = now;
}

FrameLoop* running = nullptr;

}  // namespace

FrameLoop* RunningLoop() {
  return running;
}

long WindowHost::Run(long frames, const std::function<bool()>& quit) {
  // Lives as long as the page: the browser calls back after Run has left main.
  static MainLoop state{&loop_, &window_, frames, quit};
  state.last = emscripten_get_now();
  // The page may ask for a fixed step (web/shell.html, ?fixed-step=SECONDS): each frame then
  // advances the game by the same time however fast the browser draws, as a headless run
  // does, so a scripted browser run replays the same on a slow machine.
  const double fixedStep =
      fixedStep_ > 0 ? fixedStep_ : EM_ASM_DOUBLE({ return Module.ropewrapFixedStep || 0; });
  if (fixedStep > 0 && fixedStep <= 1) {
    state.fixedStep = static_cast<float>(fixedStep);
    state.step = state.fixedStep;
  }
  running = &loop_;
  // Simulating the endless loop throws to the page: no destructor runs, but the stack of the
  // functions main called is given back, so the frames may use nothing that lives in their
  // stack frames (state keeps copies; the quit test and the notice listener hold no
  // references into them). Main's own frame stays.
  emscripten_set_main_loop_arg(RunFrame, &state, 0, 1);
  return state.ran;
}

}  // namespace rw

extern "C" {

// The page covers the game (nonzero) or uncovers it; see web/shell.html.
EMSCRIPTEN_KEEPALIVE void ropewrap_set_page_paused(int paused) {
  rw::pagePaused = paused != 0;
}
}
