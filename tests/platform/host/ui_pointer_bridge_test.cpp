/*
 * Sends injected finger and mouse events through an InputSystem and a UiPointerBridge into the UI,
 * and counts the clicks that reach a 100 by 100 button at the origin. Press and release are
 * injected before separate frames, so the UI sees them one after the other. The desktop editor
 * flag is off in the finger tests and on in the mouse test.
 */
#include <gtest/gtest.h>

#include "platform/host/ui_pointer_bridge.hpp"
#include "platform/input/input_system.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace rw {
namespace {

struct Bridged : test::UiFixture {
  InputSystem input;
  UiPointerBridge bridge{input, ui};
  int clicks = 0;
  Bridged() {
    loop.AddSystem(input);
    loop.AddSystem(bridge);
    ButtonElement("b", {0, 0}, {100, 100}).SubscribeClick([this]() -> Task<> {
      ++clicks;
      co_return;
    });
  }
};

TEST(UiPointerBridge, AFingerTapClicksThroughTheInputSystem) {
  Bridged f;
  f.input.SetDesktopEditor(false);
  f.input.InjectTouchDown(7, {50, 50});
  f.input.InjectTouchDown(8, {300, 300});  // a second finger does not steal the pointer
  f.Frame();
  f.input.InjectTouchUp(8, {300, 300});
  f.Frame();
  EXPECT_EQ(f.clicks, 0);
  f.input.InjectTouchUp(7, {50, 50});
  f.Frame();
  EXPECT_EQ(f.clicks, 1);
}

TEST(UiPointerBridge, TheMouseStandsInOnTheDesktop) {
  Bridged f;
  f.input.SetDesktopEditor(true);
  f.input.InjectMouseDown({50, 50});
  f.Frame();
  f.input.InjectMouseUp({50, 50});
  f.Frame();
  EXPECT_EQ(f.clicks, 1);
}

TEST(UiPointerBridge, ACancelledTouchDoesNotClick) {
  Bridged f;
  f.input.SetDesktopEditor(false);
  f.input.InjectTouchDown(1, {50, 50});
  f.Frame();
  f.input.InjectTouchCancel(1);
  f.Frame();
  // The cancel has already removed finger 1, so this late release belongs to no touch and must not
  // complete the click.
  f.input.InjectTouchUp(1, {50, 50});
  f.Frame();
  EXPECT_EQ(f.clicks, 0);
}

}  // namespace
}  // namespace rw
