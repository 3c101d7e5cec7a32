/*
 * Collects touch and mouse events and turns them into one picture per frame. The injection calls
 * only append to a queue; BeginFrame drains it through ApplyTouch and ApplyMouse, which change the
 * private finger and button state, and Publish then copies what is not shielded into the view that
 * the getters read. An event that would be a second press or release in one frame goes back into
 * the queue. Positions are clamped when applied, so the screen size set at that moment counts.
 */
#include "platform/input/input_system.hpp"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// A released finger stays in fingers_ until the next BeginFrame, so finding one does not mean it
// is held.
bool Released(const Touch& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

}  // namespace

InputSystem::InputSystem()
#ifdef __ANDROID__
    : desktopEditor_(false)
#else
    : desktopEditor_(true)
#endif
{
}

void InputSystem::InjectTouchDown(int64_t fingerId, Vec2 position) {
  queue_.push_back({Kind::Down, false, fingerId, position});
}
void InputSystem::InjectTouchMove(int64_t fingerId, Vec2 position) {
  queue_.push_back({Kind::Move, false, fingerId, position});
}
void InputSystem::InjectTouchUp(int64_t fingerId, Vec2 position) {
  queue_.push_back({Kind::Up, false, fingerId, position});
}
void InputSystem::InjectTouchCancel(int64_t fingerId) {
  queue_.push_back({Kind::Cancel, false, fingerId, {}});
}
void InputSystem::CancelAllTouches() {
  queue_.push_back({Kind::CancelAll, false, 0, {}});
}
// Which fingers are held is settled when BeginFrame reaches this event, not at the call; the mouse
// button is left alone.
void InputSystem::ReleaseAllTouches() {
  queue_.push_back({Kind::ReleaseAll, false, 0, {}});
}
void InputSystem::InjectMouseDown(Vec2 position) {
  queue_.push_back({Kind::Down, true, 0, position});
}
void InputSystem::InjectMouseMove(Vec2 position) {
  queue_.push_back({Kind::Move, true, 0, position});
}
void InputSystem::InjectMouseUp(Vec2 position) {
  queue_.push_back({Kind::Up, true, 0, position});
}

// The pointer is good only until fingers_ next grows or shrinks.
InputSystem::Finger* InputSystem::FindFinger(int64_t fingerId) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.touch.fingerId == fingerId; });
  return it == fingers_.end() ? nullptr : &*it;
}

Vec2 InputSystem::IntoView(Vec2 p, Vec2 last) const {
  auto axis = [](float v, float last, float size) {
    // The NaN test comes first because clamp would pass NaN through. On a 540 wide screen, -20
    // becomes 0 and 600 becomes 540.
    return std::clamp(std::isnan(v) ? last : v, 0.0f, size);
  };
  return {axis(p.x, last.x, screenSize_.x), axis(p.y, last.y, screenSize_.y)};
}

InputSystem::Outcome InputSystem::ApplyTouch(const Event& rawEvent) {
  Finger* finger = FindFinger(rawEvent.fingerId);
  Event event = rawEvent;
  // A new finger has no earlier position, so a NaN coordinate falls back to the middle of the
  // screen.
  event.position = IntoView(event.position, finger ? finger->touch.position : screenSize_ * 0.5f);
  const bool held = finger && !Released(finger->touch);
  switch (event.kind) {
    case Kind::Down:
      if (held) {
        // The release was lost somewhere; the finger is still on the screen.
        finger->touch.position = event.position;
        return Outcome::Applied;
      }
      if (finger) return Outcome::NextFrame;  // same id, released this frame
      fingers_.push_back({{event.fingerId, TouchPhase::Began, event.position},
                          event.position,
                          true,
                          IsShielding()});
      return Outcome::Applied;
    case Kind::Move:
      if (!held) return Outcome::Dropped;
      finger->touch.position = event.position;
      return Outcome::Applied;
    case Kind::Up:
    case Kind::Cancel:
      if (!held) return Outcome::Dropped;
      // The press must be seen for one frame before its release may replace the phase.
      if (finger->edgeThisFrame) return Outcome::NextFrame;
      finger->edgeThisFrame = true;
      if (event.kind == Kind::Up) {
        finger->touch.phase = TouchPhase::Ended;
        finger->touch.position = event.position;
      } else {
        // A cancel carries no position, so the finger keeps its last one.
        finger->touch.phase = TouchPhase::Canceled;
      }
      return Outcome::Applied;
    case Kind::CancelAll:
    case Kind::ReleaseAll:
      break;
  }
  return Outcome::Dropped;
}

InputSystem::Outcome InputSystem::ApplyMouse(const Event& rawEvent) {
  Event event = rawEvent;
  event.position = IntoView(event.position, mouse_.position);
  switch (event.kind) {
    case Kind::Down:
      if (!mouse_.leftHeld) {
        if (mouseEdgeThisFrame_) return Outcome::NextFrame;
        mouseEdgeThisFrame_ = true;
        mouse_.leftDown = mouse_.leftHeld = true;
        mouseShielded_ = IsShielding();
      }
      mouse_.position = event.position;
      return Outcome::Applied;
    case Kind::Up:
      if (mouse_.leftHeld) {
        if (mouseEdgeThisFrame_) return Outcome::NextFrame;
        mouseEdgeThisFrame_ = true;
        mouse_.leftHeld = false;
        mouse_.leftUp = true;
      }
      // If the button was not held, only the pointer moves and leftUp stays false.
      mouse_.position = event.position;
      return Outcome::Applied;
    case Kind::Move:
      mouse_.position = event.position;
      return Outcome::Applied;
    case Kind::Cancel:
    case Kind::CancelAll:
    case Kind::ReleaseAll:
      break;
  }
  return Outcome::Dropped;
}

bool InputSystem::IsShielding() const {
  // The end is exclusive: an overlay gone at 10 s with 0.5 s of shield covers a press at 10.4 but
  // not at 10.5.
  return shieldPresses_ && clock_ && clock_() < shieldUntil_;
}

void InputSystem::ShieldAfterOverlay(double seconds) {
  // Fingers already released stay visible, so the game still sees them end.
  for (Finger& f : fingers_)
    if (!Released(f.touch)) f.shielded = true;
  if (mouse_.leftHeld) mouseShielded_ = true;
  shieldPresses_ = static_cast<bool>(clock_);
  if (clock_) shieldUntil_ = clock_() + seconds;
  Publish();  // those held now are gone from this frame already
}

void InputSystem::Publish() {
  touches_.clear();
  for (const Finger& f : fingers_)
    if (!f.shielded) touches_.push_back(f.touch);
  shownMouse_ = mouse_;
  if (mouseShielded_) shownMouse_.leftDown = shownMouse_.leftHeld = shownMouse_.leftUp = false;
}

void InputSystem::BeginFrame() {
  std::erase_if(fingers_, [](const Finger& f) { return Released(f.touch); });
  // Clearing this at the release itself would show the game a leftUp for a press it never saw.
  if (!mouse_.leftHeld) mouseShielded_ = false;  // it lifted last frame
  for (Finger& f : fingers_) {
    f.lastFramePosition = f.touch.position;
    f.edgeThisFrame = false;
  }
  mouse_.leftDown = mouse_.leftUp = false;
  mouseEdgeThisFrame_ = false;

  // Once one event of a finger (or the mouse) waits for the next frame, all its later ones
  // wait too, so each keeps its order.
  constexpr int64_t kMouseChannel = INT64_MIN;
  // The two buffers trade places every frame, so steady input allocates nothing; what
  // waits goes straight back into the (now empty) queue, ahead of the next frame's events.
  waiting_.clear();
  // Down, Up, Down of one finger queued together take three frames: the first Down applies and the
  // rest wait, then Up applies, then the last Down.
  auto apply = [&](const Event& e) {
    const int64_t channel = e.mouse ? kMouseChannel : e.fingerId;
    const bool waits = std::find(waiting_.begin(), waiting_.end(), channel) != waiting_.end();
    if (!waits && (e.mouse ? ApplyMouse(e) : ApplyTouch(e)) != Outcome::NextFrame) return;
    if (!waits) waiting_.push_back(channel);
    queue_.push_back(e);
  };
  // Swapped before the loop because apply pushes onto queue_ while applying_ is being walked.
  applying_.swap(queue_);
  for (const Event& e : applying_) {
    if (e.kind != Kind::CancelAll && e.kind != Kind::ReleaseAll) {
      apply(e);
      continue;
    }
    std::vector<Touch> held;
    for (const Finger& f : fingers_)
      if (!Released(f.touch)) held.push_back(f.touch);
    // Sent through apply, so a finger pressed in this same frame still shows its press first and
    // lifts in the next.
    for (const Touch& t : held)
      apply({e.kind == Kind::CancelAll ? Kind::Cancel : Kind::Up, false, t.fingerId, t.position});
  }
  applying_.clear();

  // Fingers with an edge keep Began, Ended or Canceled; the others compare where they ended up
  // with last frame, however many moves came between.
  for (Finger& f : fingers_)
    if (!f.edgeThisFrame)
      f.touch.phase =
          f.touch.position == f.lastFramePosition ? TouchPhase::Stationary : TouchPhase::Moved;
  Publish();
}

}  // namespace rw
