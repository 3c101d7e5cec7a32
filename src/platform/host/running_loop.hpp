#pragma once

#include "platform/frame/frame_loop.hpp"

namespace rw {

// The frame loop that the browser's main-loop callback drives, for the page's own calls into
// the game between frames; null before the window host runs. Browser build only.
FrameLoop* RunningLoop();

}  // namespace rw
