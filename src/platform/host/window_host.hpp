#pragma once

#include <functional>

#include "platform/frame/frame_loop.hpp"

namespace rw {

class SdlWindow;
class RenderSystem;

// Runs frames in the desktop window: one frame per display refresh (vsync, or paced to
// 60 per second without it), each with the real time since the last as its step, so the
// fixed physics steps run inside a variable frame. F3 toggles the debug overlay. The window's
// focus and minimise notices reach the scene's AppLifecycle as background and foreground.
class WindowHost {
 public:
  static constexpr float kMaxStep = 0.1f;  // a stalled frame does not make a huge jump

  WindowHost(FrameLoop& loop, SdlWindow& window, RenderSystem* render = nullptr);

  // Runs until the window is closed, `frames` frames have run (endless when negative) or
  // `quit` returns true after a frame. Returns the number of frames run.
  long Run(long frames, const std::function<bool()>& quit = {});
  // Every frame advances the game by `step` seconds (still paced to the display), not by the
  // real time since the last; 0, the default, follows the real time. A recorded play then
  // has the frames a headless replay at the same step runs.
  void SetFixedStep(float step) { fixedStep_ = step; }

 private:
  FrameLoop& loop_;
  SdlWindow& window_;
  RenderSystem* render_;
  float fixedStep_ = 0;
};

}  // namespace rw
