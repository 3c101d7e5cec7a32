// The desktop form of the window host's loop; the browser's is window_host_run_web.cpp.
#include <algorithm>

#include "platform/host/window_host.hpp"
#include "platform/render/sdl_window.hpp"

namespace rw {

long WindowHost::Run(long frames, const std::function<bool()>& quit) {
  constexpr double kPacedFrame = 1.0 / 60.0;
  double last = SdlWindow::Seconds();
  // The first frame has no measured time yet, so it runs at 1/60 s unless a fixed step is set.
  float step = fixedStep_ > 0 ? fixedStep_ : static_cast<float>(kPacedFrame);
  long ran = 0;
  while (frames < 0 || ran < frames) {
    if (!window_.PumpEvents()) break;
    loop_.Step(step);
    ++ran;
    if (quit && quit()) break;
    if (window_.CloseRequested()) break;
    double now = SdlWindow::Seconds();
    if (!window_.HasVsync()) {
      const double spent = now - last;
      // A frame that took 4 ms waits about 12.7 ms more; now is read again afterwards so that the
      // next step includes the wait.
      if (spent < kPacedFrame) SdlWindow::Wait(kPacedFrame - spent);
      now = SdlWindow::Seconds();
    }
    if (fixedStep_ <= 0) step = std::clamp(static_cast<float>(now - last), 0.001f, kMaxStep);
    last = now;
  }
  return ran;
}

}  // namespace rw
