/*
 * Subscribes callbacks for two owners to foreground changes and checks who is told. The lifecycle
 * starts in the foreground, so the first call changes nothing; b is destroyed before the last
 * change, so only a hears it.
 */
#include "platform/host/app_lifecycle.hpp"

#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"

namespace rw {
namespace {

TEST(AppLifecycle, NotifiesChangesOnlyAndForgetsDestroyedOwners) {
  Scene scene;
  AppLifecycle lifecycle;
  ObjectRef a = scene.CreateObject("a");
  ObjectRef b = scene.CreateObject("b");
  std::vector<std::string> seen;
  lifecycle.Subscribe(a, [&](bool fg) { seen.push_back(fg ? "a+" : "a-"); });
  lifecycle.Subscribe(b, [&](bool fg) { seen.push_back(fg ? "b+" : "b-"); });
  lifecycle.SetForeground(true);  // already in the foreground
  lifecycle.SetForeground(false);
  scene.Destroy(b);
  lifecycle.SetForeground(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"a-", "b-", "a+"}));
}

}  // namespace
}  // namespace rw
