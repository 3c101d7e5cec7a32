/*
 * Keeps the size of the 9:16 view and its place in the window, and maps points between the two.
 * Sizes are held at 1 or more, so neither mapping divides by zero.
 */
#include "platform/render/screen.hpp"

#include <algorithm>
#include <cmath>

namespace rw {

void Screen::SetViewSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void Screen::SetWindowPlacement(Vec2 viewOrigin, Vec2 viewSizeInWindow) {
  windowOrigin_ = viewOrigin;
  windowSize_ = {std::max(viewSizeInWindow.x, 1.0f), std::max(viewSizeInWindow.y, 1.0f)};
}

Vec2 Screen::WindowToView(Vec2 p) const {
  return {(p.x - windowOrigin_.x) * static_cast<float>(width_) / windowSize_.x,
          (p.y - windowOrigin_.y) * static_cast<float>(height_) / windowSize_.y};
}

Vec2 Screen::ViewToWindow(Vec2 p) const {
  return {windowOrigin_.x + p.x * windowSize_.x / static_cast<float>(width_),
          windowOrigin_.y + p.y * windowSize_.y / static_cast<float>(height_)};
}

Screen::Rect Screen::Letterbox(int areaWidth, int areaHeight) {
  areaWidth = std::max(areaWidth, 1);
  areaHeight = std::max(areaHeight, 1);
  // Fit the height first; a window narrower than 9:16 fits the width instead.
  int h = areaHeight;
  // A 1000x1000 area gives w = 563 (562.5 rounded up) and bars of 218 on the left. A 450x1000 area
  // is too narrow for 563, so w = 450, h = 800 and the view starts at y = 100.
  int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
  if (w > areaWidth) {
    w = areaWidth;
    h = std::min(areaHeight, static_cast<int>(std::lround(w * 16.0 / 9.0)));
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

}  // namespace rw
