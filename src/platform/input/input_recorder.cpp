#include "platform/input/input_recorder.hpp"

#include <charconv>

#include "platform/input/input_system.hpp"
#include "platform/input/screen_mapper.hpp"
#include "platform/text/float_chars.hpp"

namespace rw {

namespace {

// "NAME X Y" with each coordinate in the shortest text that reads back as the very same float:
// a position rounded to a few decimals can land on the other side of a wall's edge in a replay
// and send the hand another way.
std::string Command(const char* name, Vec2 world) {
  std::string line = name;
  for (const float v : {world.x, world.y}) {
    char text[32];
    const std::to_chars_result r = FloatToChars(text, text + sizeof text, v);
    line += ' ';
    line.append(text, r.ptr);
  }
  return line;
}

}  // namespace

void InputRecorder::Start() {
  recording_ = true;
  lines_.clear();
  stillFrames_ = 0;
  held_ = false;
  startHeld_ = input_.IsDesktopEditor() ? input_.Mouse().leftHeld : input_.TouchCount() > 0;
}

void InputRecorder::Stop() {
  recording_ = false;
}

void InputRecorder::Emit(std::string line) {
  if (stillFrames_ > 0) lines_.push_back("frames " + std::to_string(stillFrames_));
  stillFrames_ = 0;
  lines_.push_back(std::move(line));
}

void InputRecorder::BeginFrame() {
  if (!recording_) return;
  bool down = false, up = false, heldNow = false;
  Vec2 screen;
  if (input_.IsDesktopEditor()) {
    const MouseState& m = input_.Mouse();
    down = m.leftDown;
    up = m.leftUp;
    heldNow = m.leftHeld;
    screen = m.position;
  } else if (input_.TouchCount() > 0) {
    const Touch& t = input_.GetTouch(0);
    down = t.phase == TouchPhase::Began;
    up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    heldNow = !up;
    screen = t.position;
  }
  // A press that began before the recording is taken up as if it began now.
  if (startHeld_ && heldNow && !down) down = true;
  startHeld_ = false;
  const Vec2 world = mapper_.ScreenToWorld(screen);
  // One command for each frame, so that a replay at the same frame step runs these frames.
  // The position of a release is not written: the game reads none from it.
  if (down && !held_) {
    Emit(Command("down", world));
    held_ = true;
    last_ = world;
  } else if (held_ && up) {
    Emit("up");
    held_ = false;
  } else if (held_ && (world.x != last_.x || world.y != last_.y)) {
    Emit(Command("move", world));
    last_ = world;
  } else {
    ++stillFrames_;
  }
}

std::vector<std::string> InputRecorder::Lines() const {
  std::vector<std::string> out = lines_;
  if (stillFrames_ > 0) out.push_back("frames " + std::to_string(stillFrames_));
  if (held_) out.push_back("up");
  return out;
}

}  // namespace rw
