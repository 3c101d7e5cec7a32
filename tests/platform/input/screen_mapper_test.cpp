/*
 * Checks the conversion between world and screen points in both directions, first with the default
 * view, then with a moved and resized camera.
 */
#include "platform/input/screen_mapper.hpp"

#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(OrthographicScreenMapper, DefaultViewPutsTheOriginMidScreenWithYUp) {
  const OrthographicScreenMapper mapper;
  const struct {
    Vec2 world, screen;
  } cases[] = {
      {{0, 0}, {270, 480}},    {{0, 5}, {270, 0}},  // size 5: the top edge
      {{0, -5}, {270, 960}},                        // the bottom edge
      {{-2.8125f, 5}, {0, 0}},                      // 270 px / 96 px per unit
      {{1, -1}, {366, 576}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mapper.WorldToScreen(c.world), c.screen);
    EXPECT_EQ(mapper.ScreenToWorld(c.screen), c.world);
  }
}

TEST(OrthographicScreenMapper, FollowsCameraPositionAndSize) {
  const OrthographicScreenMapper mapper({{10, 20}, 10, {500, 1000}});  // 50 px per unit
  EXPECT_EQ(mapper.WorldToScreen({10, 20}), (Vec2{250, 500}));
  // The height of 1000 px spans twice the size, so 1000 / (2 * 10) = 50. The point lies 2 right
  // and 1 up of the camera: x = 250 + 100, y = 500 - 50.
  EXPECT_EQ(mapper.WorldToScreen({12, 21}), (Vec2{350, 450}));
  EXPECT_EQ(mapper.ScreenToWorld({350, 450}), (Vec2{12, 21}));
}

}  // namespace
}  // namespace rw
