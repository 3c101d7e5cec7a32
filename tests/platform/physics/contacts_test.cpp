/*
 * Checks which contact and sensor notifications colliders get as they are moved, rebuilt, switched
 * off, reparented or destroyed. The ContactTest cases build objects through the fixture, change
 * them directly and run a counted number of fixed steps, then read the recorded logs or count the
 * touching pairs. Logs are cumulative, so a later expectation repeats the earlier events and adds
 * the new ones. Small helper components count begins, sweep a rope or destroy what they touch. The
 * last test makes its own scene, world and loop because it controls when the world is created and
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/tween/tween.hpp"

namespace rw::test {
namespace {

class ContactTest : public PhysicsFixture {};

// Builds a thin rectangle around the line from a to b by pushing both ends out sideways by
// halfWidth. For a = (-2, 0) and b = (2, 0), d is (1, 0) and o is (0, 0.05), giving the corners
// (-2, 0.05), (2, 0.05), (2, -0.05) and (-2, -0.05), a clockwise outline. The ends do not extend
// past a and b.
std::vector<Vec2> Segment(Vec2 a, Vec2 b, float halfWidth = 0.05f) {
  const Vec2 d = (b - a).Normalized();
  const Vec2 o{-d.y * halfWidth, d.x * halfWidth};
  return {a + o, b + o, b - o, a - o};
}

TEST_F(ContactTest, PlacedHandTouchesStaticWallOnBothSides) {
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  Box(wall, {1, 4});
  auto wallLog = Record(wall);
  ObjectRef hand = Hand({3, 0});
  auto handLog = Record(hand);
  Steps(2);
  EXPECT_TRUE(handLog->empty());

  // The hand's left side goes from x = 2.5 to 0.4, which is 0.1 inside the wall's side at 0.5. The
  // first of the three steps reports the begin and the other two a stay each, so the step that
  // begins a contact adds no stay.
  hand->GetComponent<RigidBody2D>()->SetPosition({0.9f, 0});
  Steps(3);
  EXPECT_EQ(Changes(*handLog), "ContactBegin:Wall");
  EXPECT_EQ(CountOf(*handLog, "ContactStay", "Wall"), 2);
  EXPECT_EQ(Changes(*wallLog), "ContactBegin:Hand");
  EXPECT_EQ(CountOf(*wallLog, "ContactStay", "Hand"), 2);
  // This refers into the log's vector, which may reallocate when a step appends records, so it
  // must be read before the next call to Steps.
  const ContactRecord& first = handLog->front();
  EXPECT_EQ(first.otherTag, "Placement");
  EXPECT_EQ(wallLog->front().otherTag, "hand");
  EXPECT_TRUE(first.otherColliderSet);
  EXPECT_TRUE(first.ownColliderSet);
  // The normal points from the receiver toward the other object.
  EXPECT_NEAR(first.normal.x, -1, 1e-4);
  EXPECT_NEAR(wallLog->front().normal.x, 1, 1e-4);

  // The step that notices the parting sends an end in place of a stay, and the one after it sends
  // nothing, so the stay count is still 2 below.
  hand->GetComponent<RigidBody2D>()->SetPosition({3, 0});
  Steps(2);
  EXPECT_EQ(Changes(*handLog), "ContactBegin:Wall ContactEnd:Wall");
  EXPECT_EQ(Changes(*wallLog), "ContactBegin:Hand ContactEnd:Hand");
  EXPECT_EQ(CountOf(*handLog, "ContactStay"), 2);
}

// Hears only the beginning of solid contacts.
class BeginCounter : public ComponentOf<BeginCounter> {
 public:
  static constexpr std::string_view kTypeName = "TestBeginCounter";
  void OnContactBegin(const ContactInfo&) override { ++begins; }
  int begins = 0;
};

// A component's hook mask follows from which notification methods its class overrides: none for
// the box, one for the counter and the full set for the recorder. The steps then show that a
// component declaring only the begin hook still hears it, once, although the contact lasts three
// steps.
TEST_F(ContactTest, EachKindDeclaresTheHooksItOverridesAndHearsThem) {
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  auto& box = Box(wall, {1, 4});
  auto& counter = wall->AddComponent<BeginCounter>();
  EXPECT_EQ(box.ContactHooks(), 0);
  EXPECT_EQ(counter.ContactHooks(), kContactBeginHook);
  EXPECT_EQ(wall->AddComponent<Recorder>().ContactHooks(), kAllContactHooks);

  Hand({0.9f, 0});
  Steps(3);
  EXPECT_EQ(counter.begins, 1);
}

TEST_F(ContactTest, OutlinesTouchWhenTheyOverlapOrMeet) {
  struct Case {
    float handX;
    bool touches;
  };
  // Unit hand against a unit wall at the origin: they meet at x = 1.
  const Case cases[] = {{0, true}, {0.4f, true}, {1.0f, true}, {1.001f, false}, {3, false}};
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  Box(wall, {1, 1});
  ObjectRef hand = Hand({5, 0});
  // One hand is reused, so each case also starts from the previous case's contact state. A single
  // step has to be enough both to find a new contact and to drop an old one.
  for (const Case& c : cases) {
    hand->GetComponent<RigidBody2D>()->SetPosition({c.handX, 0});
    Steps(1);
    EXPECT_EQ(world.TouchingCount(), c.touches ? 1u : 0u) << "hand at x = " << c.handX;
  }
}

TEST_F(ContactTest, SensorOutlinesOverlapWhenTheyOverlapOrMeetTurnedOrNot) {
  struct Case {
    float x;
    float degrees;
    bool overlaps;
  };
  // A 1 x 1 sensor against a unit wall at the origin; upright they meet at x = 1, and turned
  // by 45 degrees its corner reaches the wall's side at x = 0.5 + sqrt(0.5).
  const float corner = 0.5f + std::sqrt(0.5f);
  // The upright cases close in on the limit from both sides, with 0.9999 and 1.0 touching and
  // 1.0001 clear. Turned by 45 degrees the corner limit is about 1.2071, and the case 0.0001
  // beyond it fails if the overlap test uses bounding boxes or a generous margin.
  const Case cases[] = {{0, 0, true},
                        {0.5f, 0, true},
                        {0.9999f, 0, true},
                        {1.0f, 0, true},
                        {1.0001f, 0, false},
                        {1.01f, 0, false},
                        {3, 0, false},
                        {corner - 0.01f, 45, true},
                        {corner + 0.01f, 45, false},
                        {corner + 0.0001f, 45, false},
                        {0.3f, 30, true}};
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  Box(wall, {1, 1});
  ObjectRef sensor = Object("Sensor", {5, 0});
  Body(sensor);
  Box(sensor, {1, 1}, true);
  for (const Case& c : cases) {
    sensor->SetLocalEulerAngles({0, 0, c.degrees});
    sensor->GetComponent<RigidBody2D>()->SetPosition({c.x, 0});
    Steps(1);
    // The touching count includes sensor overlaps as well as solid contacts, since this pair has a
    // trigger on one side.
    EXPECT_EQ(world.TouchingCount(), c.overlaps ? 1u : 0u)
        << "sensor at x = " << c.x << " turned " << c.degrees;
  }
}

TEST_F(ContactTest, EndsComeBeforeBeginsWithinAStep) {
  // The wall made first sorts first, yet leaving the other one is told before meeting it.
  ObjectRef left = Object("Left", {-2, 0}, "Placement");
  Box(left, {1, 1});
  ObjectRef right = Object("Right", {2, 0}, "Placement");
  Box(right, {1, 1});
  // The hand's box spans x = 1 to 2 here and overlaps only Right, which starts at 1.5. After the
  // jump it spans -2 to -1 and overlaps only Left, which ends at -1.5, so a single step has to
  // report both an end and a begin.
  ObjectRef hand = Hand({1.5f, 0});
  auto handLog = Record(hand);
  Steps(1);
  hand->GetComponent<RigidBody2D>()->SetPosition({-1.5f, 0});
  Steps(1);
  EXPECT_EQ(Changes(*handLog), "ContactBegin:Right ContactEnd:Right ContactBegin:Left");
}

// Rebuilds its rope segment's polygon every frame, sweeping it along x.
class SweepingSegment : public ComponentOf<SweepingSegment> {
 public:
  static constexpr std::string_view kTypeName = "TestSweepingSegment";
  float startX = -1;
  float speed = 1;
  // The position is computed from scene time instead of being added up per frame, so it does not
  // depend on the frame length. With the defaults, x runs from -1 at time 0 to 1 after two
  // seconds. The object itself stays where it is and only its outline moves.
  void Update() override {
    const float x = startX + speed * static_cast<float>(GetScene().Time());
    const auto path = Segment({x, -1}, {x, 1});
    Object().GetComponent<PolygonCollider2D>()->SetPath(path);
  }
};

TEST_F(ContactTest, RopeRebuiltEveryFrameKeepsOneContactWithStaticPin) {
  ObjectRef pin = Object("Pin", {0, 0}, "Pin");
  pin->AddComponent<CircleCollider2D>().SetRadius(0.2f);
  auto pinLog = Record(pin);
  ObjectRef rope = Object("Rope", {0, 0}, "Line");
  Body(rope);
  // The collider has no path of its own yet; the sweeping component sets one on its first update.
  rope->AddComponent<PolygonCollider2D>();
  rope->AddComponent<SweepingSegment>();
  auto ropeLog = Record(rope);

  Steps(100);  // 2 s: the segment crosses the pin between x = -0.25 and 0.25
  EXPECT_EQ(Changes(*pinLog), "ContactBegin:Rope ContactEnd:Rope");
  EXPECT_EQ(Changes(*ropeLog), "ContactBegin:Pin ContactEnd:Pin");
  EXPECT_EQ(pinLog->front().otherTag, "Line");
  // The segment overlaps the pin over 0.5 units, from the pin's radius of 0.2 plus the half width
  // of 0.05 on either side. At 1 unit per second and 50 fixed steps per second that is about 25
  // steps, one of them the begin. The bounds leave room because the path changes per frame and not
  // per fixed step.
  const int stays = CountOf(*pinLog, "ContactStay");
  EXPECT_GE(stays, 22);
  EXPECT_LE(stays, 26);
  EXPECT_EQ(CountOf(*ropeLog, "ContactStay"), stays);
}

TEST_F(ContactTest, TweenedPinMeetsAndLeavesRope) {
  struct Case {
    const char* name;
    bool pinBody;
    BodyType pinType;
  };
  // The rope has a kinematic body in each case, so a contact is possible whether the pin has no
  // body, a static one or a kinematic one. What varies is how the tweened position has to reach
  // the physics world.
  const Case cases[] = {{"pin without a body", false, BodyType::Static},
                        {"pin with a static body", true, BodyType::Static},
                        {"pin with a kinematic body", true, BodyType::Kinematic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRef rope = Object("Rope", {0, 0}, "Line");
    Body(rope);
    rope->AddComponent<PolygonCollider2D>().SetPath(Segment({-2, 0}, {2, 0}));
    auto ropeLog = Record(rope);
    ObjectRef pin = Object("Pin", {0, 2}, "Pin");
    if (c.pinBody) Body(pin, c.pinType);
    pin->AddComponent<CircleCollider2D>().SetRadius(0.2f);
    auto pinLog = Record(pin);

    // Twenty fixed steps last 0.4 s, twice the length of the tween, so the pin has arrived when
    // the logs are read. On the way down it meets the rope once its centre is within 0.25 of y =
    // 0.
    scene.Tweens().Move(pin, Vec3(0, 0, 0), 0.2f);
    Steps(20);
    EXPECT_EQ(Changes(*pinLog), "ContactBegin:Rope");
    EXPECT_EQ(Changes(*ropeLog), "ContactBegin:Pin");
    scene.Tweens().Move(pin, Vec3(0, 2, 0), 0.2f);
    Steps(20);
    EXPECT_EQ(Changes(*pinLog), "ContactBegin:Rope ContactEnd:Rope");
    EXPECT_EQ(Changes(*ropeLog), "ContactBegin:Pin ContactEnd:Pin");
    // Both objects go before the next case builds its own pair in the same place, otherwise
    // leftovers would show up in the new logs.
    scene.Destroy(rope);
    scene.Destroy(pin);
    Steps(1);
  }
}

TEST_F(ContactTest, HandSensorInsideWallStaysOnEveryStep) {
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  Box(wall, {2, 2});
  auto wallLog = Record(wall);
  ObjectRef hand = Hand({0, 1.8f});  // its solid box stays clear of the wall
  auto handLog = Record(hand);
  // Reaches from inside the wall into the hand's box.
  ObjectRef sensor = Object("SensorDown", {0, 0.9f}, "Untagged", hand);
  // The position given to Object is in world space even with a parent, so the sensor spans y = 0.4
  // to 1.4. That overlaps the wall, whose top is at 1, and the hand's box, whose bottom is at 1.3,
  // while the hand and the wall stay 0.3 apart.
  Box(sensor, {0.3f, 1.0f}, /*trigger=*/true);
  auto sensorLog = Record(sensor);

  Steps(10);
  EXPECT_EQ(Changes(*sensorLog), "SensorBegin:Wall");
  EXPECT_EQ(CountOf(*sensorLog, "SensorStay", "Wall"), 9);
  EXPECT_EQ(Changes(*wallLog), "SensorBegin:SensorDown");
  EXPECT_EQ(CountOf(*wallLog, "SensorStay"), 9);
  EXPECT_EQ(CountOf(*sensorLog, "ContactBegin") + CountOf(*sensorLog, "ContactStay"), 0);
  // The sensor overlaps the hand's own box, but colliders of one body never touch.
  EXPECT_TRUE(handLog->empty());
  // Sensor notifications carry a zero normal, unlike those of solid contacts.
  EXPECT_EQ(sensorLog->front().normal, Vec2{});

  // Only the hand's body is moved; the sensor leaves the wall because it is a child of the hand.
  hand->GetComponent<RigidBody2D>()->SetPosition({5, 2});
  Steps(1);
  EXPECT_EQ(Changes(*sensorLog), "SensorBegin:Wall SensorEnd:Wall");
}

TEST_F(ContactTest, ColliderThatLeavesWhileTouchingEndsItsContacts) {
  // Each case makes one side leave a live contact in its own way. The hand must hear exactly one
  // end in all of them, while wallHears depends on whether the wall's components can still be
  // told. Disabling the hand's body leaves the wall in place, so wallLeaves is false there and the
  // ray check is skipped.
  struct Case {
    const char* name;
    std::function<void(Scene&, ObjectRef wall, ObjectRef hand)> leave;
    std::function<void(ObjectRef wall, ObjectRef hand)> comeBack;  // empty when gone for good
    const char* wallHears;
    bool wallLeaves = true;
  };
  const Case cases[] = {
      {"wall destroyed",
       [](Scene& s, ObjectRef w, ObjectRef) { s.Destroy(w); },
       {},
       "ContactBegin:Hand"},
      {"wall destroyed at the end of the frame",
       [](Scene& s, ObjectRef w, ObjectRef) { s.DestroyAtEndOfFrame(w); },
       {},
       "ContactBegin:Hand"},
      {"wall's parent destroyed",
       [](Scene& s, ObjectRef w, ObjectRef) { s.Destroy(w->Parent()); },
       {},
       "ContactBegin:Hand"},
      {"wall collider disabled",
       [](Scene&, ObjectRef w, ObjectRef) { w->GetComponent<BoxCollider2D>()->SetEnabled(false); },
       [](ObjectRef w, ObjectRef) { w->GetComponent<BoxCollider2D>()->SetEnabled(true); },
       "ContactBegin:Hand ContactEnd:Hand"},
      // An inactive object's components hear nothing, not even the end.
      {"wall deactivated", [](Scene&, ObjectRef w, ObjectRef) { w->SetActive(false); },
       [](ObjectRef w, ObjectRef) { w->SetActive(true); }, "ContactBegin:Hand"},
      {"hand body disabled",
       [](Scene&, ObjectRef, ObjectRef h) { h->GetComponent<RigidBody2D>()->SetEnabled(false); },
       [](ObjectRef, ObjectRef h) { h->GetComponent<RigidBody2D>()->SetEnabled(true); },
       "ContactBegin:Hand ContactEnd:Hand", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRef hand = Hand({0.5f, 0});
    auto handLog = Record(hand);
    ObjectRef stage = Object("Stage", {0, 0});
    ObjectRef wall = Object("Wall", {0, 0}, "Placement", stage);
    Box(wall, {1, 1});
    auto wallLog = Record(wall);
    Steps(2);
    ASSERT_EQ(Changes(*handLog), "ContactBegin:Wall");

    c.leave(scene, wall, hand);
    Steps(3);
    EXPECT_EQ(Changes(*handLog), "ContactBegin:Wall ContactEnd:Wall");
    EXPECT_EQ(Changes(*wallLog), c.wallHears);
    EXPECT_EQ(world.TouchingCount(), 0u);
    if (c.wallLeaves) {
      // The ray would reach the wall's left side at x = -0.5, a distance of 2.5. The hand is still
      // there and may be hit instead, so any hit other than the wall is accepted.
      const auto hit = world.RayCast({-3, 0}, {1, 0}, 10);
      EXPECT_TRUE(!hit || hit->object != wall) << "a ray still meets the wall";
    }

    // An empty std::function tests false, which skips the cases where the wall was destroyed. In
    // the others a single step must bring the contact back as a new begin.
    if (c.comeBack) {
      c.comeBack(wall, hand);
      Steps(1);
      EXPECT_EQ(Changes(*handLog), "ContactBegin:Wall ContactEnd:Wall ContactBegin:Wall");
    }
    scene.Destroy(hand);
    // Destroying the stage takes the wall along as its child. In some cases one or both are
    // already gone, so this relies on Destroy accepting a handle to a destroyed object.
    scene.Destroy(stage);
    Steps(1);
  }
}

// Destroys whatever its object touches, from inside the notification.
class DestroyOnTouch : public ComponentOf<DestroyOnTouch> {
 public:
  static constexpr std::string_view kTypeName = "TestDestroyOnTouch";
  void OnContactBegin(const ContactInfo& info) override { GetScene().Destroy(info.other); }
};

TEST_F(ContactTest, ObjectDestroyedByAHandlerHearsNothingMore) {
  ObjectRef hand = Hand({0, 0});  // registered first, so it hears first
  // This is added before the recorder, so the wall is already destroyed when the hand's recorder
  // hears about it. The hand overlaps Wall on its right half and Other on its left, which puts two
  // pairs in the same step.
  hand->AddComponent<DestroyOnTouch>();
  auto handLog = Record(hand);
  ObjectRef wall = Object("Wall", {0.5f, 0}, "Placement");
  Box(wall, {1, 1});
  auto wallLog = Record(wall);
  ObjectRef other = Object("Other", {-0.5f, 0}, "Placement");
  Box(other, {1, 1});
  auto otherLog = Record(other);

  Steps(3);
  EXPECT_TRUE(wallLog->empty());
  EXPECT_TRUE(otherLog->empty());
  // The hand's later components still hear the begin, then the end on the next step.
  EXPECT_EQ(Changes(*handLog),
            "ContactBegin:Wall ContactBegin:Other ContactEnd:Wall ContactEnd:Other");
  EXPECT_EQ(world.TouchingCount(), 0u);
}

TEST_F(ContactTest, TemplateCopiesGetTheirOwnColliders) {
  ObjectRef pinA = Object("PinA", {0, 0}, "Pin");
  pinA->AddComponent<CircleCollider2D>().SetRadius(0.2f);
  auto pinALog = Record(pinA);
  ObjectRef pinB = Object("PinB", {10, 0}, "Pin");
  pinB->AddComponent<CircleCollider2D>().SetRadius(0.2f);
  auto pinBLog = Record(pinB);

  ObjectRef tpl = scene.CreateTemplateObject("RopeCollider");
  tpl->SetTag("Line");
  tpl->AddComponent<RigidBody2D>();
  // The template lies across the origin, right on PinA, so it would be reported at once if stored
  // templates took part in physics.
  tpl->AddComponent<PolygonCollider2D>().SetPath(Segment({-1, 0}, {1, 0}));
  Steps(2);
  EXPECT_TRUE(pinALog->empty()) << "the stored template took part in contacts";

  ObjectRef copyA = scene.Instantiate(tpl);
  ObjectRef copyB = scene.Instantiate(tpl);
  // Copy A stays at the template's position and meets PinA, while copy B is moved to PinB before
  // any step runs, so each pin should hear only one rope.
  copyB->SetPosition(Vec3(10, 0, 0));
  Steps(2);
  EXPECT_EQ(Changes(*pinALog), "ContactBegin:RopeCollider");
  EXPECT_EQ(Changes(*pinBLog), "ContactBegin:RopeCollider");

  // Each copy's path is its own.
  copyA->GetComponent<PolygonCollider2D>()->SetPath(Segment({-1, 5}, {1, 5}));
  // The path is in the object's own space, so copy B still reports x from -1 to 1 although it
  // stands at x = 10.
  EXPECT_EQ(copyB->GetComponent<PolygonCollider2D>()->Path(), Segment({-1, 0}, {1, 0}));
  Steps(1);
  EXPECT_EQ(Changes(*pinALog), "ContactBegin:RopeCollider ContactEnd:RopeCollider");
  scene.Destroy(copyB);
  Steps(1);
  EXPECT_EQ(Changes(*pinBLog), "ContactBegin:RopeCollider ContactEnd:RopeCollider");
  EXPECT_EQ(world.DebugView().colliders.size(), 3u);  // two pins and copy A
}

TEST_F(ContactTest, ColliderMovedUnderABodyBecomesPartOfIt) {
  ObjectRef hand = Hand({0, 0});
  ObjectRef goal = Object("Goal", {0, 0.8f}, "Goal");
  Box(goal, {1, 1});
  auto goalLog = Record(goal);
  Steps(1);
  ASSERT_EQ(Changes(*goalLog), "ContactBegin:Hand");
  // The goal keeps overlapping the hand after this. The contact ends only because both colliders
  // now belong to the same body.
  goal->SetParent(hand);
  Steps(1);
  EXPECT_EQ(Changes(*goalLog), "ContactBegin:Hand ContactEnd:Hand");
  // As part of the hand's body it now touches what the hand touches.
  ObjectRef wall = Object("Wall", {0, 1.6f}, "Placement");
  // The wall spans y = 1.1 to 2.1, so it overlaps the goal, which reaches 1.3, but not the hand's
  // own box, which ends at 0.5. Without the hand's body the goal would be static and could not
  // touch this static wall.
  Box(wall, {1, 1});
  Steps(1);
  EXPECT_EQ(Changes(*goalLog), "ContactBegin:Hand ContactEnd:Hand ContactBegin:Wall");
}

// A body that comes, goes or changes type above a collider changes what the collider belongs
// to, even with another body elsewhere coming and going in the same step.
TEST_F(ContactTest, ABodyAboveAColliderTakesItInAndLetsItGo) {
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  Box(wall, {1, 1});
  auto wallLog = Record(wall);
  ObjectRef holder = Object("Holder", {0, 0});
  // The part overlaps the wall from x = 0 to 0.5 throughout the test, so each later begin or end
  // comes from a change to the body above it and not from movement.
  ObjectRef part = Object("Part", {0.5f, 0}, "hand", holder);
  Box(part, {1, 1});
  ObjectRef elsewhere = Object("Elsewhere", {9, 0});
  Steps(1);
  ASSERT_EQ(Changes(*wallLog), "");  // two static colliders never touch

  auto& body = Body(holder);
  // This second body appears in the same step, so a check that only compares how many bodies there
  // are could miss what happened to the first.
  Body(elsewhere);
  Steps(1);
  EXPECT_EQ(Changes(*wallLog), "ContactBegin:Part");
  body.SetType(BodyType::Static);
  Steps(1);
  EXPECT_EQ(Changes(*wallLog), "ContactBegin:Part ContactEnd:Part");
  body.SetType(BodyType::Kinematic);
  Steps(1);
  // Disabling the body has the same effect on the part as making it static: the collider stays,
  // but the contact with the static wall ends.
  body.SetEnabled(false);
  Steps(1);
  EXPECT_EQ(Changes(*wallLog),
            "ContactBegin:Part ContactEnd:Part ContactBegin:Part ContactEnd:Part");
}

TEST_F(ContactTest, TriggerToggledMidContactSwitchesKind) {
  ObjectRef wall = Object("Wall", {0, 0}, "Placement");
  auto& box = Box(wall, {1, 1});
  ObjectRef hand = Hand({0.5f, 0});
  auto handLog = Record(hand);
  Steps(1);
  // The two boxes keep overlapping, but a pair that changes kind is closed as a contact and opened
  // again as a sensor pair within one step.
  box.SetIsTrigger(true);
  Steps(1);
  EXPECT_EQ(Changes(*handLog), "ContactBegin:Wall ContactEnd:Wall SensorBegin:Wall");
}

TEST(PhysicsWorldLifetime, TakesInCollidersThatAlreadyExistAndLetsGoWhenDestroyed) {
  Scene scene;
  ObjectRef wall = scene.CreateObject("Wall");
  wall->AddComponent<BoxCollider2D>();
  ObjectRef hand = scene.CreateObject("Hand");
  hand->AddComponent<RigidBody2D>();
  hand->AddComponent<BoxCollider2D>();
  auto log = hand->AddComponent<Recorder>().records;
  {
    // The colliders exist before the world does, so it has to find them when it is constructed.
    // The loop is declared after the world and is therefore destroyed first, so it does not
    // outlive a system it was given.
    PhysicsWorld world(scene);
    FrameLoop loop(scene);
    loop.AddSystem(world);
    loop.Step(0.02f);
    EXPECT_EQ(Changes(*log), "ContactBegin:Wall");
    EXPECT_EQ(scene.System<PhysicsWorld>(), &world);
  }
  EXPECT_EQ(scene.System<PhysicsWorld>(), nullptr);
  // With the world gone, colliders come and go without reaching it.
  hand->GetComponent<BoxCollider2D>()->SetEnabled(false);
  // The scene and its colliders outlive the world here, so toggling or destroying them would touch
  // a dead object if they still held on to it.
  hand->GetComponent<BoxCollider2D>()->SetEnabled(true);
  scene.Destroy(wall);
}

}  // namespace
}  // namespace rw::test
