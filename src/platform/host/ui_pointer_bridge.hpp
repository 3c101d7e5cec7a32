#pragma once

#include <cstdint>
#include <optional>

#include "platform/frame/frame_loop.hpp"

namespace rw {

class InputSystem;
class UiSystem;

// Hands the one pointer of the interface to the event system each frame: the mouse while
// the input system reads the mouse (the desktop stand-in), else the first finger down, which
// it follows until that finger lifts. Add it to the frame loop right after the input system.
class UiPointerBridge final : public FrameSystem {
 public:
  UiPointerBridge(InputSystem& input, UiSystem& ui) : input_(input), ui_(ui) {}
  void BeginFrame() override;

 private:
  InputSystem& input_;
  UiSystem& ui_;
  std::optional<int64_t> finger_;  // the finger that pressed, while it is down
};

}  // namespace rw
