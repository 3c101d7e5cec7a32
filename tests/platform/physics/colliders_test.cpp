/*
 * Puts colliders and bodies into a physics world and checks them by the distances of rays, the
 * number of touching pairs and the recorded contacts. Rays are cast straight after the objects are
 * built, while touching pairs and contacts are read after Steps has run the world. Paths without
 * area or with crossing edges must stay out of contact and be logged. Later tests load the same
 * components from stage text and read the outlines and pairs back from the debug view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_file.hpp"

namespace rw::test {
namespace {

class ColliderTest : public PhysicsFixture {};

float HitDistance(PhysicsWorld& world, Vec2 origin, Vec2 direction) {
  const auto hit = world.RayCast(origin, direction, 100);
  // A miss within 100 units gives -1, which fails the distance checks below, as they all expect
  // positive values.
  return hit ? hit->distance : -1;
}

TEST_F(ColliderTest, ShapesFollowRotationScaleAndOffset) {
  // A 1 x 1 box offset by (1, 0), under a parent turned 90 degrees and scaled 2: its world
  // outline is 2 x 2 around (0, 2).
  ObjectRef parent = Object("Parent", {0, 0});
  parent->SetLocalEulerAngles(Vec3(0, 0, 90));
  parent->SetLocalScale(Vec3(2, 2, 1));
  ObjectRef child = Object("Child", {0, 0}, "Untagged", parent);
  // The offset passes through the parent's transform: (1, 0) scaled by 2 is (2, 0), and turned 90
  // degrees it is (0, 2). The box then spans x from -1 to 1 and y from 1 to 3, so the ray from x =
  // -5 travels 4 and the one from y = 5 travels 2.
  Box(child, {1, 1}).SetOffset({1, 0});
  EXPECT_NEAR(HitDistance(world, {-5, 2}, {1, 0}), 4, 1e-4);
  EXPECT_NEAR(HitDistance(world, {0, 5}, {0, -1}), 2, 1e-4);

  ObjectRef ball = Object("Ball", {10, 0});
  ball->SetLocalScale(Vec3(1, 3, 1));
  ball->AddComponent<CircleCollider2D>().SetRadius(0.5f);  // the larger axis: radius 1.5
  EXPECT_NEAR(HitDistance(world, {5, 0}, {1, 0}), 3.5f, 1e-4);
}

TEST_F(ColliderTest, ConcavePathKeepsItsNotch) {
  // A U open at the top: the notch between the arms is empty.
  ObjectRef u = Object("U", {0, 0}, "Placement");
  const std::vector<Vec2> path = {{-3, 0}, {3, 0},  {3, 3},  {1, 3},
                                  {1, 1},  {-1, 1}, {-1, 3}, {-3, 3}};
  u->AddComponent<PolygonCollider2D>().SetPath(path);
  EXPECT_NEAR(HitDistance(world, {0, 5}, {0, -1}), 4, 1e-4);  // down the notch to its floor
  EXPECT_NEAR(HitDistance(world, {2, 5}, {0, -1}), 2, 1e-4);  // onto an arm

  ObjectRef hand = Hand({0, 2}, {0.5f, 0.5f});  // inside the notch, inside the hull
  Steps(1);
  EXPECT_EQ(world.TouchingCount(), 0u);
  hand->GetComponent<RigidBody2D>()->SetPosition({0.9f, 2});
  Steps(1);
  EXPECT_EQ(world.TouchingCount(), 1u);
}

TEST_F(ColliderTest, PathWithoutAreaTakesNoPartAndIsReportedOnce) {
  log::Capture capture;
  ObjectRef rope = Object("Rope", {0, 0}, "Line");
  Body(rope);
  auto& polygon = rope->AddComponent<PolygonCollider2D>();
  ObjectRef pin = Object("Pin", {1, 0}, "Pin");
  pin->AddComponent<CircleCollider2D>().SetRadius(0.5f);

  // A zero-length rope segment: its four corners fall on two points.
  const std::vector<Vec2> flat = {{1, 0.05f}, {1, 0.05f}, {1, -0.05f}, {1, -0.05f}};
  // The path is set again before each step, yet one error is expected in total: the report is made
  // per collider, not per call.
  for (int i = 0; i < 3; ++i) {
    polygon.SetPath(flat);
    Steps(1);
  }
  EXPECT_EQ(world.TouchingCount(), 0u);
  EXPECT_EQ(capture.Errors().size(), 1u);
  EXPECT_TRUE(capture.Contains("PolygonCollider2D on 'Rope' has no area (4 corners)"));

  // A usable path brings the same collider back, even with five corners in place of four. Its
  // bottom edge runs through the pin's centre at (1, 0).
  polygon.SetPath(std::vector<Vec2>{{0, 0}, {2, 0}, {2, 0.1f}, {1, 5}, {0, 0.1f}});
  Steps(1);
  EXPECT_EQ(world.TouchingCount(), 1u);
  // The two halves wind in opposite directions, so their signed areas cancel to 0.
  polygon.SetPath(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}});  // a bow tie
  Steps(1);
  EXPECT_EQ(world.TouchingCount(), 0u);
  EXPECT_EQ(capture.Errors().size(), 1u);  // still only the first report for this collider
}

TEST_F(ColliderTest, PathThatCrossesItselfTakesNoPartAndIsReported) {
  // Read as filled shapes, both would hold a hand at their origin.
  const struct {
    const char* name;
    // The bow tie here is lopsided: its signed area is -5 rather than 0, so a check of the area
    // alone would let it through.
    std::vector<Vec2> path;
  } kCases[] = {
      // Every corner turns the same way, but the outline goes round twice.
      {"Star", {{0, 3}, {-1.76f, -2.43f}, {2.85f, 0.93f}, {-2.85f, 0.93f}, {1.76f, -2.43f}}},
      {"BowTie", {{-2, -1}, {3, 2}, {3, -2}, {-2, 1}}},
  };
  log::Capture capture;
  float x = 0;
  for (const auto& c : kCases) {
    ObjectRef outline = Object(c.name, {x, 0}, "Placement");
    outline->AddComponent<PolygonCollider2D>().SetPath(c.path);
    Hand({x, 0}, {0.2f, 0.2f});
    // The outlines reach about 3 units to either side, so a spacing of 20 keeps the cases apart
    // and one step can test both.
    x += 20;
  }
  Steps(1);
  EXPECT_EQ(world.TouchingCount(), 0u);
  for (const auto& c : kCases)
    EXPECT_TRUE(capture.Contains(std::string("PolygonCollider2D on '") + c.name +
                                 "' has a path that crosses itself"))
        << c.name;
}

// Changes its polygon's corner count every frame.
class ChangingCorners : public ComponentOf<ChangingCorners> {
 public:
  static constexpr std::string_view kTypeName = "TestChangingCorners";
  void Update() override {
    const std::vector<Vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<Vec2> hexagon = {{-1, -1}, {0, -1.2f}, {1, -1}, {1, 1}, {0, 1.2f}, {-1, 1}};
    // Both outlines enclose the origin, where the test puts its pin, so the pin stays covered
    // whichever one is set.
    const bool odd = GetScene().Clock().frameCount % 2;
    Object().GetComponent<PolygonCollider2D>()->SetPath(odd ? square : hexagon);
  }
};

TEST_F(ColliderTest, CornerCountMayChangeEveryFrame) {
  ObjectRef rope = Object("Rope", {0, 0}, "Line");
  Body(rope);
  rope->AddComponent<PolygonCollider2D>();
  rope->AddComponent<ChangingCorners>();
  ObjectRef pin = Object("Pin", {0, 0}, "Pin");
  pin->AddComponent<CircleCollider2D>().SetRadius(0.2f);
  auto pinLog = Record(pin);
  Steps(10);
  // A new shape must not break the contact: the first of the ten steps begins it and the other
  // nine continue it, with no end and fresh start in between.
  EXPECT_EQ(Changes(*pinLog), "ContactBegin:Rope");
  EXPECT_EQ(CountOf(*pinLog, "ContactStay"), 9);
}

TEST_F(ColliderTest, KinematicBodyMovesByItsVelocity) {
  ObjectRef moving = Object("Moving", {0, 0});
  Body(moving).SetVelocity({1, -2});
  ObjectRef still = Object("Still", {0, 0});
  Body(still, BodyType::Static).SetVelocity({1, 0});
  Steps(10);
  // The expected values rest on a step of 0.02 s: 10 * 0.02 * 1 = 0.2 across and 10 * 0.02 * -2 =
  // -0.4 down.
  EXPECT_NEAR(moving->Position().x, 0.2f, 1e-5);
  EXPECT_NEAR(moving->Position().y, -0.4f, 1e-5);
  EXPECT_EQ(still->Position().x, 0);

  auto& body = *moving->GetComponent<RigidBody2D>();
  body.SetVelocity({0, 0});
  body.SetPosition({3, 4});
  body.SetRotation(30);
  // No step runs after the setters, so the new position must reach the object at once.
  EXPECT_EQ(moving->Position(), Vec3(3, 4, 0));
  EXPECT_NEAR(body.Rotation(), 30, 1e-5);
}

TEST_F(ColliderTest, StageFilesAuthorBodiesAndColliders) {
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  registry.Register<Recorder>();
  SceneLoader loader(scene, registry);
  const char* text = R"({"objects": [
    {"name": "Hand", "tag": "hand", "layer": "Hand", "position": [0, 0], "components": [
      {"type": "RigidBody2D", "bodyType": "Kinematic", "velocity": [0.5, 0]},
      {"type": "CircleCollider2D", "radius": 0.25, "offset": [0.1, 0]},
      {"type": "TestRecorder"}]},
    {"name": "Sensor", "position": [0, 1], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 0.5]}]},
    {"name": "Wall", "tag": "Placement", "components": [
      {"type": "PolygonCollider2D", "points": [[0, -1], [1, -1], [1, 1], [0, 1]]}]}
  ]})";
  SceneFileResult result = loader.LoadText(text, "stage.json");
  ASSERT_TRUE(result.Ok()) << result.error;
  auto* body = scene.Find("Hand")->GetComponent<RigidBody2D>();
  EXPECT_EQ(body->Type(), BodyType::Kinematic);
  EXPECT_EQ(body->Velocity(), (Vec2{0.5f, 0}));
  EXPECT_EQ(scene.Find("Hand")->GetComponent<CircleCollider2D>()->Radius(), 0.25f);
  auto* sensor = scene.Find("Sensor")->GetComponent<BoxCollider2D>();
  EXPECT_TRUE(sensor->IsTrigger());
  EXPECT_EQ(sensor->Size(), (Vec2{2, 0.5f}));
  EXPECT_EQ(scene.Find("Wall")->GetComponent<PolygonCollider2D>()->Path().size(), 4u);
  auto log = scene.Find("Hand")->GetComponent<Recorder>()->records;
  Steps(1);
  // The circle's centre starts at x = 0.1 and moves by 0.5 * 0.02 = 0.01, well over the wall's
  // left edge at x = 0. Its top is at y = 0.25 while the sensor begins at 0.75, so the wall gives
  // the one record.
  EXPECT_EQ(Changes(*log), "ContactBegin:Wall");  // the offset circle reaches the wall

  // The local variable named log does not get in the way: lookup of a name before :: ignores
  // variables.
  log::Capture capture;
  const char* bad =
      R"({"name": "Bad", "components": [{"type": "RigidBody2D", "bodyType": "Dynamic"}]})";
  SceneFileResult failed = loader.LoadText(bad, "bad.json");
  EXPECT_FALSE(failed.Ok());
  // The refusal has to name the component and field at fault and list the values that are allowed.
  EXPECT_NE(failed.error.find("RigidBody2D.bodyType"), std::string::npos) << failed.error;
  EXPECT_NE(failed.error.find("Static, Kinematic"), std::string::npos) << failed.error;
}

TEST_F(ColliderTest, DebugViewListsOutlinesAndTouchingPairs) {
  ObjectRef wall = Object("Wall", {1, 0}, "Placement");
  Box(wall, {2, 2});
  ObjectRef hand = Hand({0, 0}, {0.5f, 0.5f});
  ObjectRef sensor = Object("Sensor", {0, 3}, "Untagged", hand);
  sensor->AddComponent<CircleCollider2D>().SetIsTrigger(true);
  Steps(1);
  PhysicsDebugView view = world.DebugView();
  ASSERT_EQ(view.colliders.size(), 3u);
  const auto& w = view.colliders[0];
  EXPECT_EQ(w.object, wall);
  EXPECT_FALSE(w.kinematic);
  ASSERT_EQ(w.outline.size(), 4u);
  // The 2 x 2 box around (1, 0) runs from (0, -1) to (2, 1); these two are opposite corners, given
  // in world space.
  EXPECT_EQ(w.outline[0], (Vec2{0, -1}));
  EXPECT_EQ(w.outline[2], (Vec2{2, 1}));
  EXPECT_TRUE(view.colliders[1].kinematic);
  const auto& s = view.colliders[2];
  EXPECT_TRUE(s.sensor);
  EXPECT_TRUE(s.circle);
  EXPECT_EQ(s.center, (Vec2{0, 3}));
  EXPECT_EQ(s.radius, 0.5f);
  // The sensor's lowest point is y = 2.5 and the wall's top is y = 1, so the wall and the hand are
  // the one pair.
  ASSERT_EQ(view.pairs.size(), 1u);
  EXPECT_EQ(view.pairs[0].a, wall);
  EXPECT_EQ(view.pairs[0].b, hand);
  EXPECT_FALSE(view.pairs[0].sensor);
}

}  // namespace
}  // namespace rw::test
