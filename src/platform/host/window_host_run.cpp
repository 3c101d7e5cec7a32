// The desktop form of the window host's loop; the browser's is window_host_run_web.cpp.
#include <SDL.h>

#include <algorithm>

#include "platform/host/window_host.hpp"
#include "platform/render/sdl_window.hpp"

namespace rw {

long WindowHost::Run(long frames, const std::function<bool()>& quit) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  constexpr double kPacedFrame = 1.0 / 60.0;
  Uint64 last = SDL_GetPerformanceCounter();
  float step = static_cast<float>(kPacedFrame);
  long ran = 0;
  while (frames < 0 || ran < frames) {
    if (!window_.PumpEvents()) break;
    loop_.Step(step);
    ++ran;
    if (quit && quit()) break;
    if (window_.CloseRequested()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    if (!window_.HasVsync()) {
      const double spent = static_cast<double>(now - last) / frequency;
      if (spent < kPacedFrame) SDL_Delay(static_cast<Uint32>((kPacedFrame - spent) * 1000));
      now = SDL_GetPerformanceCounter();
    }
    step = std::clamp(static_cast<float>(static_cast<double>(now - last) / frequency), 0.001f,
                      kMaxStep);
    last = now;
  }
  return ran;
}

}  // namespace rw
