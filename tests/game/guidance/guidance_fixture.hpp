#pragma once

// A bare scene driven by the frame loop, for the guidance components one at a time.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

namespace rw::test {

// Angles compared round the circle: 330 and -30 are the same orientation.
inline float AngleGap(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::abs(d);
}

struct GuidanceScene : ::testing::Test {
  Scene scene;
  FrameLoop loop{scene};
  float frame = 1.0f / 60;

  ObjectRef Make(std::string name, Vec3 position = {}, ObjectRef parent = {}) {
    ObjectRef o = scene.CreateObject(std::move(name), parent);
    o->SetPosition(position);
    return o;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Step(frame);
  }
  // Steps until the game time has reached `seconds`.
  void RunUntil(double seconds) {
    while (scene.Time() + 1e-6 < seconds) loop.Step(frame);
  }
  size_t Running() { return scene.Tasks().Count() + scene.Tweens().ActiveCount(); }
};

}  // namespace rw::test
