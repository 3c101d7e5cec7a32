#pragma once

// Interface screens built in code on the reference canvas, one frame = 1/60 s.
#include <string>

#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace rw::test {

struct ScreensFixture : UiFixture {
  static constexpr float kFrame = 1.0f / 60;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Steps until `seconds` of game time have passed since now.
  void Seconds(double seconds) {
    const double until = scene.Time() + seconds - 1e-6;
    while (scene.Time() < until) Frame();
  }
  Text& TextElement(const std::string& name, Vec2 at, Vec2 size, ObjectRef parent = {}) {
    return Element(name, at, size, parent)->AddComponent<Text>();
  }
  Image& Picture(const std::string& name, Vec2 at, Vec2 size, ObjectRef parent = {}) {
    return *ImageElement(name, at, size, parent)->GetComponent<Image>();
  }
  void TapCentre(const Component& c) {
    Tap(c.Object().GetComponent<RectTransform>()->ScreenRect(screen).Centre());
  }
};

}  // namespace rw::test
