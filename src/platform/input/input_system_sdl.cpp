// The SDL edge of the input system: SDL events become injected touches and mouse events.
#include <SDL.h>

#include "platform/input/input_system.hpp"

namespace rw {

void InputSystem::HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse
      desktopEditor_ = false;                      // a touch screen is in use: read it
      const Vec2 position{f.x * screenSize_.x, f.y * screenSize_.y};
      if (event.type == SDL_FINGERDOWN)
        InjectTouchDown(f.fingerId, position);
      else if (event.type == SDL_FINGERMOTION)
        InjectTouchMove(f.fingerId, position);
      else
        InjectTouchUp(f.fingerId, position);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
      const Vec2 position{static_cast<float>(b.x), static_cast<float>(b.y)};
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        desktopEditor_ = true;  // a real mouse press takes the stand-in back
        InjectMouseDown(position);
      } else {
        InjectMouseUp(position);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      InjectMouseMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      return;
    case SDL_WINDOWEVENT:
      // Fingers that were down when the window lost the focus or was hidden (a browser tab)
      // never report their release: they let go there, so a drag ends as it would by hand.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_HIDDEN)
        ReleaseAllTouches();
      return;
    default:
      return;
  }
}

}  // namespace rw
