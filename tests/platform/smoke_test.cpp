/*
 * Checks that a new scene can create an object at all.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"

TEST(Smoke, SceneBuilds) {
  rw::Scene scene;
  auto o = scene.CreateObject("a");
  EXPECT_TRUE(o);
}
