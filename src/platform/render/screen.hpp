#pragma once

#include "platform/scene/math.hpp"

namespace rw {

// The game's portrait view: the 9:16 area the game draws into, letterboxed inside the window.
// Screen positions everywhere in the game are view pixels with the origin at the top left
// and y growing downwards (the way windows and touch screens report them).
class Screen {
 public:
  static constexpr int kReferenceWidth = 540;
  static constexpr int kReferenceHeight = 960;

  Screen() = default;
  Screen(int width, int height) { SetViewSize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void SetViewSize(int width, int height);

  // Interface layouts are authored on the 540x960 reference canvas and scaled with the view.
  float UiScale() const { return static_cast<float>(height_) / kReferenceHeight; }

  // Where the view sits in the window, in window coordinates (SDL's window points), so that
  // input can map window positions into the view. Without a window the two are the same.
  void SetWindowPlacement(Vec2 viewOrigin, Vec2 viewSizeInWindow);
  Vec2 WindowToView(Vec2 windowPoint) const;
  Vec2 ViewToWindow(Vec2 viewPoint) const;

  // The largest 9:16 rectangle centred in an area (letterbox), as {x, y, w, h}.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  static Rect Letterbox(int areaWidth, int areaHeight);

 private:
  int width_ = kReferenceWidth;
  int height_ = kReferenceHeight;
  Vec2 windowOrigin_;
  Vec2 windowSize_{kReferenceWidth, kReferenceHeight};
};

}  // namespace rw
