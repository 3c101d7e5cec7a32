#pragma once

#include <functional>

#include "platform/frame/frame_loop.hpp"

namespace rw {

// Runs frames at a fixed step as fast as the machine allows, with no window.
class HeadlessHost {
 public:
  explicit HeadlessHost(FrameLoop& loop) : loop_(loop) {}
  // Runs `frames` frames (endless when negative) or until `quit` returns true after a frame.
  // Returns the number of frames run.
  long Run(long frames, double step, const std::function<bool()>& quit = {});

 private:
  FrameLoop& loop_;
};

}  // namespace rw
