/*
 * Converts between world units and screen pixels around the screen's centre, flipping y.
 */
#include "platform/input/screen_mapper.hpp"

namespace rw {

Vec2 OrthographicScreenMapper::WorldToScreen(Vec2 world) const {
  const Vec2 d = (world - view_.cameraPosition) * PixelsPerUnit();
  // In the default view, at 96 pixels per unit, world (1, 2) gives (366, 288).
  return {view_.screenSize.x / 2 + d.x, view_.screenSize.y / 2 - d.y};
}

Vec2 OrthographicScreenMapper::ScreenToWorld(Vec2 screen) const {
  const Vec2 centre = view_.screenSize / 2;
  const Vec2 d{screen.x - centre.x, centre.y - screen.y};
  return view_.cameraPosition + d / PixelsPerUnit();
}

}  // namespace rw
