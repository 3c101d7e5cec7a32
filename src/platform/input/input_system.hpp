#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/math.hpp"

// Declared only: SDL itself stays in the .cpp that translates its events.
union SDL_Event;

namespace rw {

// Phases of a touch, numbered as the game stores them.
enum class TouchPhase : uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen this frame. Positions are screen pixels: origin at the top left,
// y pointing down.
struct Touch {
  int64_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

// The left mouse button and the pointer, the stand-in for one finger on the desktop.
struct MouseState {
  bool leftDown = false;  // went down this frame
  bool leftHeld = false;  // is down now (also on the frame it went down)
  bool leftUp = false;    // went up this frame
  Vec2 position;          // screen pixels
};

// Touches and the mouse as the game reads them, one consistent picture per frame.
//
// Every event, from SDL or injected by a test or an input script, is queued and applied at
// the start of the next frame (BeginFrame). A finger or the button gets at most one press or
// release per frame: a press and release that arrive between the same two frames show as
// began (pressed) in one frame and ended (released) in the next, so a quick tap is never lost.
class InputSystem : public FrameSystem {
 public:
  static constexpr Vec2 kDefaultScreenSize{540, 960};

  InputSystem();

  // Touches in the order their fingers went down; a released finger is listed in its
  // release frame (ended or canceled) and gone the frame after.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  std::span<const Touch> Touches() const { return touches_; }
  const MouseState& Mouse() const { return shownMouse_; }

  // True while the game should read the mouse instead of touches: the desktop build starts
  // so; the first real finger event hands over to touches, a real mouse press takes back.
  bool IsDesktopEditor() const { return desktopEditor_; }
  void SetDesktopEditor(bool desktopEditor) { desktopEditor_ = desktopEditor; }

  // Size of the screen in pixels; SDL reports fingers in 0..1 of it.
  void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
  Vec2 ScreenSize() const { return screenSize_; }

  // The one way in. Events for an unknown finger, or a release of a button that is not held,
  // are dropped; a second press of a held finger counts as a move.
  void InjectTouchDown(int64_t fingerId, Vec2 position);
  void InjectTouchMove(int64_t fingerId, Vec2 position);
  void InjectTouchUp(int64_t fingerId, Vec2 position);
  void InjectTouchCancel(int64_t fingerId);
  void InjectMouseDown(Vec2 position);
  void InjectMouseMove(Vec2 position);
  void InjectMouseUp(Vec2 position);
  // Every held finger is canceled.
  void CancelAllTouches();
  // Every held finger is lifted where it is, as if the player let go: the window lost the
  // focus, the tab was hidden or the page paused the game, and the real release may never
  // come.
  void ReleaseAllTouches();

  // Keeps the touches that were meant for a full-screen overlay that has just gone (an ad
  // closed) from what lay under it: every finger and the button held now, and every press in
  // the next `seconds` of the clock, are left out of Touches() and Mouse() until they lift.
  // Without a clock only the ones held now are.
  void ShieldAfterOverlay(double seconds);
  // Whether a press now would be shielded.
  bool IsShielding() const;
  // Game time in seconds, for the shield.
  void SetClock(std::function<double()> now) { clock_ = std::move(now); }

  // Translates one SDL event from the window host's poll loop into the calls above. Mouse
  // events that SDL makes up from touches, and touches it makes up from the mouse, are
  // dropped so that one press is not counted twice.
  void HandleSdlEvent(const SDL_Event& event);

  // Applies the events queued since the last frame.
  void BeginFrame() override;

 private:
  enum class Kind : uint8_t { Down, Move, Up, Cancel, CancelAll, ReleaseAll };
  struct Event {
    Kind kind;
    bool mouse;  // else a touch of `fingerId`
    int64_t fingerId;
    Vec2 position;
  };
  enum class Outcome : uint8_t { Applied, Dropped, NextFrame };
  struct Finger {
    Touch touch;
    Vec2 lastFramePosition;
    bool edgeThisFrame = false;  // pressed or released this frame
    bool shielded = false;       // left out until it lifts
  };

  // Into the view: touches outside it (or not finite) would carry the hand out of any
  // finite place. A coordinate that is not a number keeps `last`.
  Vec2 IntoView(Vec2 p, Vec2 last) const;
  Outcome ApplyTouch(const Event& event);
  Outcome ApplyMouse(const Event& event);
  Finger* FindFinger(int64_t fingerId);
  // This frame's touches and mouse as the game sees them, the shielded ones left out.
  void Publish();

  std::vector<Event> queue_;
  std::vector<Event> applying_;   // the queue being applied, empty between frames
  std::vector<int64_t> waiting_;  // channels whose events wait for the next frame; a few at most
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;  // this frame's view of fingers_
  MouseState mouse_;
  MouseState shownMouse_;
  bool mouseShielded_ = false;
  bool mouseEdgeThisFrame_ = false;
  std::function<double()> clock_;
  double shieldUntil_ = 0;
  bool shieldPresses_ = false;
  bool desktopEditor_;
  Vec2 screenSize_ = kDefaultScreenSize;
};

}  // namespace rw
