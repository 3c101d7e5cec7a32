#pragma once

#include <string>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/math.hpp"

namespace rw {

class InputSystem;
class ScreenMapper;

// Writes what the pointer does as input script commands (docs/input.md), one frame for one
// frame, so that a play replays headless at the same frame step: a press as `down`, each
// frame's movement as a `move`, a release as `up`, still stretches as `frames N`. Positions
// go through the mapper to world units. It reads the mouse while the game does (the desktop)
// and the first finger otherwise. Add it to the frame loop after the input system.
class InputRecorder : public FrameSystem {
 public:
  InputRecorder(const InputSystem& input, const ScreenMapper& mapper)
      : input_(input), mapper_(mapper) {}

  void BeginFrame() override;

  // Starts a new recording from this frame on; a pointer already held counts as pressed now.
  void Start();
  void Stop();
  bool Recording() const { return recording_; }
  // The recording so far as script lines, a still stretch at its end included.
  std::vector<std::string> Lines() const;

 private:
  void Emit(std::string line);

  const InputSystem& input_;
  const ScreenMapper& mapper_;
  bool recording_ = false;
  bool held_ = false;
  bool startHeld_ = false;  // a press that was under way when the recording started
  Vec2 last_;               // world position last written
  long stillFrames_ = 0;    // frames since the last command
  std::vector<std::string> lines_;
};

}  // namespace rw
