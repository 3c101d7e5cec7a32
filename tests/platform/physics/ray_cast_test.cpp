/*
 * Checks ray casts against a fixed row of colliders on two layers. The fixture's constructor lays
 * out the row, and the tests cast rays along or across it to check the nearest hit, the layer
 * mask, the reach and the surface normal. One test changes the scene between casts without a
 * physics step, and another checks that recorded rays last only for the current frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.hpp"

namespace rw::test {
namespace {

// Along +x from the origin: Near (layer Hand), Mid (Placement), a Placement trigger, and Far
// (Placement circle).
class RayCastTest : public PhysicsFixture {
 protected:
  // The layers are defined before objects are assigned to them by name. Along the x axis the
  // shapes cover 1.5 to 2.5, 3.5 to 4.5, 5.5 to 6.5 and 7.5 to 8.5, and the expected distances
  // below follow from these edges.
  RayCastTest() {
    for (auto layer : {"Hand", "Placement"}) scene.Layers().Define(layer);
    Put("Near", {2, 0}, "Hand");
    Put("Mid", {4, 0}, "Placement");
    Put("Sensor", {6, 0}, "Placement").SetIsTrigger(true);
    ObjectRef far = Object("Far", {8, 0});
    far->SetLayer("Placement");
    far->AddComponent<CircleCollider2D>().SetRadius(0.5f);
  }
  BoxCollider2D& Put(const std::string& name, Vec2 at, std::string_view layer) {
    ObjectRef o = Object(name, at);
    o->SetLayer(layer);
    return Box(o, {1, 1});
  }
  uint32_t Mask(std::string_view layer) { return scene.Layers().Mask({layer}); }
};

TEST_F(RayCastTest, FirstHitOnTheMaskWithinReach) {
  // The distance is read only when a hit is expected, so it is 0 as a filler in the cases without
  // one. In the masked-out case the ray starts inside Near at x = 2, ignores it and meets Mid's
  // side at 3.5, a distance of 1.5.
  struct Case {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float maxDistance;
    const char* layer;  // nullptr: every layer
    const char* hit;    // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {"nearest of all", {0, 0}, {1, 0}, 100, nullptr, "Near", 1.5f},
      {"direction length does not matter", {0, 0}, {5, 0}, 100, nullptr, "Near", 1.5f},
      {"mask skips the nearer layer", {0, 0}, {1, 0}, 100, "Placement", "Mid", 3.5f},
      {"too short to reach", {0, 0}, {1, 0}, 3, "Placement", nullptr, 0},
      {"triggers are hit", {5, 0}, {1, 0}, 100, "Placement", "Sensor", 0.5f},
      {"circle", {8, 3}, {0, -1}, 100, nullptr, "Far", 2.5f},
      {"starting inside hits that collider at once", {4.2f, 0}, {1, 0}, 100, nullptr, "Mid", 0},
      {"starting inside a masked-out collider", {2, 0}, {1, 0}, 100, "Placement", "Mid", 1.5f},
      {"pointing away", {0, 0}, {-1, 0}, 100, nullptr, nullptr, 0},
      {"no direction", {0, 0}, {0, 0}, 100, nullptr, nullptr, 0},
      {"empty mask", {0, 0}, {1, 0}, 100, "NoSuchLayer", nullptr, 0},
      {"zero length", {0, 0}, {1, 0}, 0, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t mask = c.layer ? Mask(c.layer) : PhysicsWorld::kAllLayers;
    const auto hit = world.RayCast(c.origin, c.direction, c.maxDistance, mask);
    if (!c.hit) {
      // The message is evaluated only when the check fails, so the empty result is not
      // dereferenced.
      EXPECT_FALSE(hit) << "hit " << hit->object->Name();
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.hit);
    ASSERT_TRUE(hit->collider);
    EXPECT_EQ(&hit->collider->Object(), hit->object.Get());
    EXPECT_NEAR(hit->distance, c.distance, 1e-4);
    // Distance is measured in world units whatever the length of the direction: (5, 0) still gives
    // 1.5 and the point (1.5, 0). A ray that starts inside a collider has distance 0, so its point
    // is the origin of the ray.
    const Vec2 expected = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(hit->point.x, expected.x, 1e-4);
    EXPECT_NEAR(hit->point.y, expected.y, 1e-4);
  }
}

TEST_F(RayCastTest, NormalFacesTheRay) {
  const auto hit = world.RayCast({0, 0}, {1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.x, -1, 1e-5);
  EXPECT_NEAR(hit->normal.y, 0, 1e-5);
}

TEST_F(RayCastTest, SeesTheSceneAsItIsNow) {
  // No physics step between the changes and the rays.
  scene.Find("Near")->SetPosition(Vec3(2, 5, 0));
  EXPECT_EQ(world.RayCast({0, 0}, {1, 0}, 100)->object->Name(), "Mid");
  scene.Find("Mid")->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(world.RayCast({0, 0}, {1, 0}, 100)->object->Name(), "Sensor");
  scene.Destroy(scene.Find("Sensor")->Handle());
  EXPECT_EQ(world.RayCast({0, 0}, {1, 0}, 100)->object->Name(), "Far");
  scene.Find("Far")->SetLayer("Hand");
  // Far is the only enabled collider left on the ray's line, and it has just moved to the other
  // layer, so the mask leaves nothing to hit.
  EXPECT_FALSE(world.RayCast({0, 0}, {1, 0}, 100, Mask("Placement")));
}

TEST_F(RayCastTest, DebugViewKeepsTheRaysOfTheCurrentFrame) {
  loop.Step(1.0f / 60);
  world.RayCast({0, 0}, {1, 0}, 100);
  // This ray runs up the y axis, where there is no collider. A miss is recorded with its end at
  // full reach, here y = 3, while a hit ends at the surface.
  world.RayCast({0, 0}, {0, 1}, 3);
  PhysicsDebugView view = world.DebugView();
  ASSERT_EQ(view.rays.size(), 2u);
  EXPECT_TRUE(view.rays[0].hit);
  EXPECT_NEAR(view.rays[0].end.x, 1.5f, 1e-4);
  EXPECT_FALSE(view.rays[1].hit);
  EXPECT_NEAR(view.rays[1].end.y, 3, 1e-4);
  loop.Step(1.0f / 60);
  EXPECT_TRUE(world.DebugView().rays.empty());
}

}  // namespace
}  // namespace rw::test
