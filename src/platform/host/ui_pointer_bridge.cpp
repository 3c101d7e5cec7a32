/*
 * Turns the frame's mouse or touch state into pointer calls on the interface. finger_ carries the
 * followed finger from one frame to the next, and at most one touch event is passed on per frame.
 */
#include "platform/host/ui_pointer_bridge.hpp"

#include "platform/input/input_system.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw {

void UiPointerBridge::BeginFrame() {
  if (input_.IsDesktopEditor()) {
    finger_.reset();
    const MouseState& mouse = input_.Mouse();
    if (mouse.leftDown) ui_.PointerDown(mouse.position);
    // The press has already sent this frame's position, so moves start with the next frame.
    if (mouse.leftHeld && !mouse.leftDown) ui_.PointerMove(mouse.position);
    if (mouse.leftUp) ui_.PointerUp(mouse.position);
    return;
  }
  for (const Touch& touch : input_.Touches()) {
    if (!finger_) {
      // A finger that was already down is not picked up midway.
      if (touch.phase != TouchPhase::Began) continue;
      finger_ = touch.fingerId;
      ui_.PointerDown(touch.position);
      return;
    }
    if (touch.fingerId != *finger_) continue;
    switch (touch.phase) {
      case TouchPhase::Began:
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        ui_.PointerMove(touch.position);
        break;
      case TouchPhase::Ended:
        ui_.PointerUp(touch.position);
        finger_.reset();
        break;
      case TouchPhase::Canceled:
        ui_.PointerCancel();
        finger_.reset();
        break;
    }
    return;
  }
  // The finger vanished without a release this frame (all touches cancelled elsewhere).
  if (finger_) {
    ui_.PointerCancel();
    finger_.reset();
  }
}

}  // namespace rw
