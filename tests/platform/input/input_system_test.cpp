/*
 * Feeds events to an InputSystem and checks the touches and mouse state it shows frame by frame.
 * Injected and SDL events collect until BeginFrame, which works them into one state for the frame;
 * a change that would hide an earlier one waits for the next frame. The table tests write events
 * as Ev values, play them with Inject and compare touches as text from Describe, while the SDL
 * tests build real event structs with small helpers. The last test replaces the clock to step
 * through the shield that follows an overlay.
 */
#include "platform/input/input_system.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace rw {
namespace {

// One injected event: d down, m move, u up, c cancel, C cancel all; M/N/O mouse down/move/up.
struct Ev {
  char kind;
  // Not used by cancel all or the mouse kinds, whose rows hold 0 here when they need to reach the
  // position.
  int64_t id = 0;
  Vec2 at;
};

void Inject(InputSystem& input, const Ev& e) {
  switch (e.kind) {
    case 'd':
      input.InjectTouchDown(e.id, e.at);
      break;
    case 'm':
      input.InjectTouchMove(e.id, e.at);
      break;
    case 'u':
      input.InjectTouchUp(e.id, e.at);
      break;
    case 'c':
      input.InjectTouchCancel(e.id);
      break;
    case 'C':
      input.CancelAllTouches();
      break;
    case 'M':
      input.InjectMouseDown(e.at);
      break;
    case 'N':
      input.InjectMouseMove(e.at);
      break;
    case 'O':
      input.InjectMouseUp(e.at);
      break;
    default:
      // FAIL() returns from the function it stands in, which works here because Inject returns
      // void.
      FAIL() << "unknown event kind " << e.kind;
  }
}

// Writes each touch as id:phase@x,y and a space, with the phase as its number and the position cut
// to whole pixels. Finger 1 just pressed at (10, 20) gives "1:0@10,20 ", and no touches give an
// empty string.
std::string Describe(const InputSystem& input) {
  std::string s;
  for (const Touch& t : input.Touches())
    s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
         std::to_string(static_cast<int>(t.position.x)) + "," +
         std::to_string(static_cast<int>(t.position.y)) + " ";
  return s;
}

struct Frame {
  // Injected in this order before the frame's BeginFrame; the expected touches are what the list
  // shows after it.
  std::vector<Ev> events;
  std::string touches;  // "id:phase@x,y " per touch, in list order
};

struct PhaseCase {
  const char* name;
  std::vector<Frame> frames;
};

// A finger shows one phase a frame, so a press and a release that arrive together are spread over
// two: down at (3, 4), move to (5, 6) and up at (7, 8) give Began at (5, 6), then Ended at (7, 8).
// Moved is judged by the position at the end of the last frame, so going away and back counts as
// stationary. Ended and canceled touches stay in the list for one frame and then leave it.
TEST(InputSystem, TouchPhasesFollowTheFrames) {
  // Phases: began 0, moved 1, stationary 2, ended 3, canceled 4.
  const std::vector<PhaseCase> cases = {
      {"press hold move release",
       {{{{'d', 1, {10, 20}}}, "1:0@10,20 "},
        {{}, "1:2@10,20 "},
        {{{'m', 1, {15, 20}}}, "1:1@15,20 "},
        {{{'m', 1, {15, 20}}}, "1:2@15,20 "},
        {{{'u', 1, {16, 21}}}, "1:3@16,21 "},
        {{}, ""}}},
      {"moves within a frame coalesce to the last position",
       {{{{'d', 1, {0, 0}}}, "1:0@0,0 "}, {{{'m', 1, {5, 5}}, {'m', 1, {9, 9}}}, "1:1@9,9 "}}},
      {"moving away and back within a frame is stationary",
       {{{{'d', 1, {0, 0}}}, "1:0@0,0 "}, {{{'m', 1, {5, 5}}, {'m', 1, {0, 0}}}, "1:2@0,0 "}}},
      {"press and release between two frames is not lost",
       {{{{'d', 1, {3, 4}}, {'m', 1, {5, 6}}, {'u', 1, {7, 8}}}, "1:0@5,6 "},
        {{}, "1:3@7,8 "},
        {{}, ""}}},
      {"release and press of the same finger id wait a frame",
       {{{{'d', 1, {0, 0}}}, "1:0@0,0 "},
        {{{'u', 1, {0, 0}}, {'d', 1, {50, 50}}}, "1:3@0,0 "},
        {{}, "1:0@50,50 "}}},
      {"cancel keeps the position",
       {{{{'d', 2, {1, 1}}}, "2:0@1,1 "}, {{{'c', 2}}, "2:4@1,1 "}, {{}, ""}}},
      {"events of unknown fingers are dropped",
       {{{{'m', 7, {1, 1}}, {'u', 7, {1, 1}}, {'c', 7}}, ""}}},
      {"a second press of a held finger is a move",
       {{{{'d', 1, {0, 0}}}, "1:0@0,0 "}, {{{'d', 1, {4, 0}}}, "1:1@4,0 "}}},
      {"touches stay in press order and a lifted one leaves",
       {{{{'d', 5, {1, 1}}}, "5:0@1,1 "},
        {{{'d', 3, {2, 2}}}, "5:2@1,1 3:0@2,2 "},
        {{{'u', 5, {1, 1}}}, "5:3@1,1 3:2@2,2 "},
        {{}, "3:2@2,2 "}}},
      {"cancel all ends every finger, one pressed in that frame a frame later",
       {{{{'d', 1, {1, 1}}}, "1:0@1,1 "},
        {{{'d', 2, {2, 2}}, {'C'}}, "1:4@1,1 2:0@2,2 "},
        {{}, "2:4@2,2 "},
        {{}, ""}}},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new system for each case, so no finger is carried over from the one before.
    InputSystem input;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (const Ev& e : c.frames[f].events) Inject(input, e);
      input.BeginFrame();
      EXPECT_EQ(Describe(input), c.frames[f].touches) << "frame " << f;
    }
  }
}

struct MouseFrame {
  std::vector<Ev> events;
  // The expected edges and level: held is true from the frame of the press on and already false in
  // the frame that shows the release.
  bool down, held, up;
  Vec2 position;
};

// As with touches, a press and release between two frames take two: the first shows the press at
// (1, 1), the second the release at (2, 2). A release with no press before it sets the position
// but gives no up edge.
TEST(InputSystem, MouseButtonEdgesFollowTheFrames) {
  const std::vector<std::pair<const char*, std::vector<MouseFrame>>> cases = {
      {"press hold release",
       {{{{'M', 0, {1, 2}}}, true, true, false, {1, 2}},
        {{{'N', 0, {3, 4}}}, false, true, false, {3, 4}},
        {{}, false, true, false, {3, 4}},
        {{{'O', 0, {5, 6}}}, false, false, true, {5, 6}},
        {{}, false, false, false, {5, 6}}}},
      {"press and release between two frames is not lost",
       {{{{'M', 0, {1, 1}}, {'O', 0, {2, 2}}}, true, true, false, {1, 1}},
        {{}, false, false, true, {2, 2}},
        {{}, false, false, false, {2, 2}}}},
      {"release without press only moves", {{{{'O', 0, {9, 9}}}, false, false, false, {9, 9}}}},
      {"hover moves the position", {{{{'N', 0, {7, 8}}}, false, false, false, {7, 8}}}},
  };
  for (const auto& [name, frames] : cases) {
    SCOPED_TRACE(name);
    InputSystem input;
    for (size_t f = 0; f < frames.size(); ++f) {
      for (const Ev& e : frames[f].events) Inject(input, e);
      input.BeginFrame();
      const MouseState& m = input.Mouse();
      EXPECT_EQ(m.leftDown, frames[f].down) << "frame " << f;
      EXPECT_EQ(m.leftHeld, frames[f].held) << "frame " << f;
      EXPECT_EQ(m.leftUp, frames[f].up) << "frame " << f;
      EXPECT_EQ(m.position, frames[f].position) << "frame " << f;
    }
  }
}

// SDL gives finger positions as fractions of the window from 0 to 1, not pixels. The device id
// matters as well: SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Here x and y are pixels, and a which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from
// a finger.
SDL_Event MouseButtonEvent(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

TEST(InputSystemSdl, FingersBecomeTouchesInScreenPixels) {
  InputSystem input;
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 42, 0.5f, 0.25f));
  input.BeginFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 42);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // No size has been set yet, so the default of 540 by 960 applies: 0.5 * 540 = 270 and 0.25 * 960
  // = 240.
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{270, 240}));

  input.SetScreenSize({1000, 2000});
  input.HandleSdlEvent(Finger(SDL_FINGERMOTION, 3, 42, 0.1f, 0.5f));
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // The new size holds for a finger already down: 0.1 * 1000 = 100 and 0.5 * 2000 = 1000.
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 1000}));

  input.HandleSdlEvent(Finger(SDL_FINGERUP, 3, 42, 0.1f, 0.5f));
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputSystemSdl, LeftButtonIsTheMouseStandInOtherButtonsAreNot) {
  InputSystem input;
  input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 5, 5));
  input.BeginFrame();
  // The right button's press is dropped altogether and does not count as a held left button.
  EXPECT_FALSE(input.Mouse().leftHeld);

  input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 30, 40));
  input.HandleSdlEvent(Motion(0, 31, 42));
  input.BeginFrame();
  EXPECT_TRUE(input.Mouse().leftDown);
  // The motion came after the press but before the frame, so the press already shows at the later
  // position.
  EXPECT_EQ(input.Mouse().position, (Vec2{31, 42}));
  EXPECT_EQ(input.TouchCount(), 0) << "the mouse makes no touch of its own";

  input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 32, 43));
  input.BeginFrame();
  EXPECT_TRUE(input.Mouse().leftUp);
  EXPECT_EQ(input.Mouse().position, (Vec2{32, 43}));
}

TEST(InputSystemSdl, EventsSdlMakesUpFromTheOtherDeviceAreDropped) {
  InputSystem input;
  // A finger press as SDL delivers it with both hints on: the finger and a mouse copy of it.
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f));
  input.HandleSdlEvent(Motion(SDL_TOUCH_MOUSEID, 270, 480));
  input.HandleSdlEvent(
      MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 270, 480));
  // A mouse press and its touch copy.
  input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 10));
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f));
  input.BeginFrame();
  // One touch and the mouse at (10, 10) show that each device kept its own press: taking the
  // copies as well would add a touch with id 0.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_TRUE(input.Mouse().leftDown);
  EXPECT_EQ(input.Mouse().position, (Vec2{10, 10}));

  // If this copy of a finger release were taken, it would lift the real mouse button, which is
  // still down.
  input.HandleSdlEvent(
      MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 0, 0));
  input.HandleSdlEvent(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f));
  input.BeginFrame();
  EXPECT_TRUE(input.Mouse().leftHeld);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputSystemSdl, ATouchScreenTakesOverFromTheMouseAndAMousePressTakesBack) {
  InputSystem input;
  // The system starts out in desktop mode. The flag changes as soon as an event is handled, so
  // this test needs no BeginFrame.
  EXPECT_TRUE(input.IsDesktopEditor());
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f));
  EXPECT_TRUE(input.IsDesktopEditor()) << "a touch made up from the mouse is no touch screen";
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f));
  EXPECT_FALSE(input.IsDesktopEditor());
  input.HandleSdlEvent(
      MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 1, 1));
  EXPECT_FALSE(input.IsDesktopEditor()) << "a mouse press made up from the finger";
  input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 1, 1));
  EXPECT_TRUE(input.IsDesktopEditor());
}

TEST(InputSystemSdl, LosingTheFocusCancelsHeldFingers) {
  InputSystem input;
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f));
  input.BeginFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleSdlEvent(focus);
  input.BeginFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  // The finger does not just vanish: it is shown for a frame as Canceled, so a game can tell this
  // from a normal release.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputSystem, PositionsAreClampedToTheViewAndANonNumberKeepsTheLastOne) {
  InputSystem input;
  input.SetScreenSize({540, 960});
  input.InjectTouchDown(1, {1e37f, -1e37f});
  input.InjectMouseDown({-5, 2000});
  input.BeginFrame();
  // The far edge itself is allowed, so 1e37 becomes 540 and not 539; the mouse at (-5, 2000)
  // becomes (0, 960) in the same way.
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{540, 0}));
  EXPECT_EQ(input.Mouse().position, (Vec2{0, 960}));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each coordinate is treated by itself: minus infinity is clamped to 0 like a very small number,
  // while NaN leaves the old value of that coordinate in place.
  input.InjectTouchMove(1, {-inf, nan});
  input.InjectMouseMove({nan, 100});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{0, 0}));
  EXPECT_EQ(input.Mouse().position, (Vec2{0, 100}));
  input.InjectTouchDown(2, {nan, nan});  // a new finger with no last place: the centre
  input.BeginFrame();
  // Touches stay in press order, so finger 2 is at index 1 behind finger 1, which is still held.
  EXPECT_EQ(input.GetTouch(1).position, (Vec2{270, 480}));
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

// Fingers 1 and the mouse are down when an overlay goes; finger 2 presses inside the guard,
// finger 3 after it. Each frame is 0.1 s of the clock.
TEST(InputSystem, TheShieldHidesWhatWasHeldAndWhatPressesDuringTheGuardUntilItLifts) {
  InputSystem input;
  input.SetDesktopEditor(false);
  double now = 0;
  // The shield's time comes from this variable, so the test needs no real waiting and moves the
  // clock only through frame().
  input.SetClock([&now] { return now; });
  auto frame = [&] {
    now += 0.1;
    input.BeginFrame();
  };
  auto ids = [&] {
    std::vector<int64_t> out;
    for (const Touch& t : input.Touches()) out.push_back(t.fingerId);
    return out;
  };
  input.InjectTouchDown(1, {10, 10});
  input.InjectMouseDown({10, 10});
  frame();
  // Set at 0.1 s, so the guard lasts until 0.35 s: the frames at 0.2 and 0.3 s are inside it and
  // the one at 0.4 s is the first outside.
  input.ShieldAfterOverlay(0.25);
  EXPECT_TRUE(ids().empty()) << "gone from this frame already";
  EXPECT_FALSE(input.Mouse().leftHeld);
  input.InjectTouchDown(2, {20, 20});
  input.InjectTouchMove(1, {30, 30});
  frame();  // 0.2 s: inside the guard
  EXPECT_TRUE(ids().empty());
  frame();
  frame();  // 0.4 s: the guard is over, yet finger 2 began inside it
  input.InjectTouchDown(3, {40, 40});
  // This lets go of the press made before the overlay went. It has to stay hidden, but it also
  // ends the shield on the mouse, so the press injected later counts.
  input.InjectMouseUp({10, 10});
  frame();
  EXPECT_EQ(ids(), std::vector<int64_t>{3});
  EXPECT_FALSE(input.Mouse().leftUp) << "a shielded release is no release";
  input.InjectTouchUp(1, {30, 30});
  input.InjectTouchUp(2, {20, 20});
  input.InjectMouseDown({50, 50});
  frame();
  // The releases of fingers 1 and 2 are worked in during the first of these two frames and are
  // over by the second, which leaves finger 3 as the one touch shown.
  frame();
  EXPECT_EQ(ids(), std::vector<int64_t>{3});
  EXPECT_TRUE(input.Mouse().leftHeld) << "a press after the guard is the player's";
}

}  // namespace
}  // namespace rw
