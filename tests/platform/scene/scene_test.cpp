/*
 * Exercises a Scene directly, without files: transforms, object lifetime and hooks, layers,
 * templates, systems and the stamps that track layout changes. Objects are held through ObjectRef
 * handles, which turn empty when their object is destroyed, so many checks simply test a handle.
 * Where hooks matter, a Probe writes their names into a journal and a FrameLoop is stepped by
 * hand, which makes the order of calls visible. The journal is declared before the scene because
 * the probe keeps a pointer to it.
 */
#include "platform/scene/scene.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/log/log.hpp"
#include "support/test_components.hpp"

namespace rw {
namespace {

using test::Everything;
using test::Probe;
using ::testing::ElementsAre;

constexpr float kFrame = 1.0f / 60;

// Rotations go through sines and cosines in float, so results are compared per axis with a margin
// of 1e-4 instead of exactly.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneTransform, ChildFollowsParentRotationAndScale) {
  Scene scene;
  ObjectRef parent = scene.CreateObject("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 1});
  ObjectRef child = scene.CreateObject("child", parent);
  child->SetLocalPosition({1, 0, 0});

  // Scale comes first, then rotation, then the parent's position: (1, 0) becomes (2, 0), turns to
  // (0, 2) and lands at (10, 2).
  ExpectNear(child->Position(), {10, 2, 0});
  ExpectNear(child->EulerAngles(), {0, 0, 90});
  // The inverse undoes the child's whole world placement: (10, 4) less (10, 2) is (0, 2), turned
  // back by 90 degrees it is (2, 0), and halved (1, 0).
  ExpectNear(child->InverseTransformPoint({10, 4, 0}), {1, 0, 0});
  ExpectNear(parent->TransformPoint({0, 1, 0}), {8, 0, 0});

  // SetPosition takes a world position, so the local one has to become (0, 5): doubled and turned
  // it is (-10, 0), which cancels the parent's 10.
  child->SetPosition({0, 0, 0});
  ExpectNear(child->Position(), {0, 0, 0});
}

TEST(SceneTransform, ReparentingKeepsWorldPlacement) {
  Scene scene;
  ObjectRef a = scene.CreateObject("a");
  a->SetLocalPosition({3, 4, 0});
  a->SetLocalEulerAngles({0, 0, 30});
  ObjectRef b = scene.CreateObject("b");
  b->SetLocalPosition({-2, 1, 0});
  b->SetLocalEulerAngles({0, 0, -45});
  b->SetLocalScale({0.5f, 0.5f, 1});

  // By default a new parent leaves the world placement alone and the local values are worked out
  // again: the local angle becomes 30 - (-45) = 75 and the local scale 1 / 0.5 = 2.
  a->SetParent(b);
  ExpectNear(a->Position(), {3, 4, 0});
  EXPECT_NEAR(DeltaAngle(a->EulerAngles().z, 30), 0, 1e-3f);
  ExpectNear(a->LossyScale(), {1, 1, 1});
  ExpectNear(a->LocalScale(), {2, 2, 1});

  a->SetParent({}, false);
  EXPECT_FALSE(a->Parent());
  EXPECT_THAT(b->Children(), ::testing::IsEmpty());
}

// Positions and matrices are kept between questions: every write above an object, and a new
// parent, must show in the next answer.
TEST(SceneTransform, KeptAnswersFollowWritesAboveAndANewParent) {
  Scene scene;
  ObjectRef root = scene.CreateObject("root");
  ObjectRef middle = scene.CreateObject("middle", root);
  ObjectRef leaf = scene.CreateObject("leaf", middle);
  leaf->SetLocalPosition({1, 0, 2});
  // This read matters as much as the writes: it gives the scene an answer to keep, which the next
  // write must then make invalid. The same holds for the reads below.
  ExpectNear(leaf->Position(), {1, 0, 2});
  root->SetLocalPosition({0, 5, 1});
  ExpectNear(leaf->Position(), {1, 5, 3});
  middle->SetLocalEulerAngles({0, 0, 90});
  // (1, 0) turns to (0, 1) about middle, and root adds (0, 5); the z values 2 and 1 just add up.
  ExpectNear(leaf->Position(), {0, 6, 3});
  EXPECT_NEAR(leaf->LocalToWorld().tx, 0, 1e-4f);
  root->SetLocalScale({2, 2, 1});
  ExpectNear(leaf->Position(), {0, 7, 3});
  ObjectRef other = scene.CreateObject("other");
  other->SetLocalPosition({-3, 0, 0});
  // With false the local position (1, 0, 2) is kept, so the leaf moves in the world, to -3 + 1 =
  // -2 in x.
  leaf->SetParent(other, false);
  ExpectNear(leaf->Position(), {-2, 0, 2});
  other->SetPosition({0, 0, 0});
  ExpectNear(leaf->Position(), {1, 0, 2});
}

TEST(SceneTransform, RefusesCycles) {
  log::Capture capture;
  Scene scene;
  ObjectRef a = scene.CreateObject("a");
  ObjectRef b = scene.CreateObject("b", a);
  // b is already below a, so this would close a loop; the call is refused with one error and a
  // stays a root.
  a->SetParent(b);
  EXPECT_FALSE(a->Parent());
  EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST(SceneTransform, ANonFiniteValueIsRefusedWhereItIsWrittenAndLoggedOnce) {
  log::Capture capture;
  Scene scene;
  ObjectRef a = scene.CreateObject("a");
  a->SetPosition({1, 2, 0});
  a->SetLocalEulerAngles({0, 0, 30});
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad axis refuses the whole vector, so y stays 2 here too. Four writes are refused, yet
  // only the first is logged for this object.
  a->SetPosition({inf, 0, 0});
  a->SetLocalPosition({0, nan, 0});
  a->SetEulerAngles({0, 0, -inf});
  a->SetLocalScale({nan, 1, 1});
  EXPECT_EQ(a->Position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(a->LocalEulerAngles(), (Vec3{0, 0, 30}));
  EXPECT_EQ(a->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_THAT(capture.Errors(),
              ElementsAre("scene: a position that is not a finite number was refused for 'a'; it "
                          "keeps its last finite one"));
}

TEST(SceneObjects, ActiveInHierarchyFollowsAncestors) {
  Scene scene;
  ObjectRef root = scene.CreateObject("root");
  ObjectRef mid = scene.CreateObject("mid", root);
  ObjectRef leaf = scene.CreateObject("leaf", mid);
  root->SetActive(false);
  EXPECT_TRUE(leaf->ActiveSelf());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  mid->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  mid->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());
}

TEST(SceneObjects, HooksRunInOrderAndOnlyWhileActive) {
  std::vector<std::string> journal;
  Scene scene;
  FrameLoop loop(scene);
  ObjectRef o = scene.CreateObject("o");
  o->AddComponent<Probe>(&journal, "p");
  loop.Step(kFrame);
  loop.Step(kFrame);
  o->SetActive(false);
  loop.Step(kFrame);
  o->SetActive(true);
  scene.Destroy(o);
  // The step taken while inactive adds nothing. Activating again repeats enable but not awake, and
  // no update follows because no frame is stepped before Destroy, which runs disable ahead of
  // destroy.
  EXPECT_THAT(journal, ElementsAre("p:awake", "p:enable", "p:start", "p:update", "p:update",
                                   "p:disable", "p:enable", "p:disable", "p:destroy"));
}

TEST(SceneObjects, InactiveComponentWakesWhenFirstActivated) {
  std::vector<std::string> journal;
  Scene scene;
  FrameLoop loop(scene);
  ObjectRef o = scene.CreateObject("o");
  o->SetActive(false);
  o->AddComponent<Probe>(&journal, "p");
  loop.Step(kFrame);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  loop.Step(kFrame);
  EXPECT_THAT(journal, ElementsAre("p:awake", "p:enable", "p:start", "p:update"));
}

TEST(SceneObjects, DestroyNowEmptiesHandlesAtOnceAndFreesAtFrameEnd) {
  Scene scene;
  FrameLoop loop(scene);
  ObjectRef parent = scene.CreateObject("parent");
  ObjectRef child = scene.CreateObject("child", parent);
  Ref<Everything> component = &child->AddComponent<Everything>();
  EXPECT_TRUE(component);
  scene.Destroy(parent);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(component);
  EXPECT_EQ(component.Get(), nullptr);
  // The freed slot is reused with a new generation; the old handle stays empty.
  loop.Step(kFrame);
  ObjectRef reuse = scene.CreateObject("reuse");
  EXPECT_TRUE(reuse);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
}

TEST(SceneObjects, DestroyAtEndOfFrameWaitsForTheFrameToEnd) {
  std::vector<std::string> journal;
  Scene scene;
  FrameLoop loop(scene);
  ObjectRef o = scene.CreateObject("o");
  o->AddComponent<Probe>(&journal, "p");
  scene.DestroyAtEndOfFrame(o);
  EXPECT_TRUE(o);
  loop.Step(kFrame);
  EXPECT_FALSE(o);
  EXPECT_THAT(journal,
              ElementsAre("p:awake", "p:enable", "p:start", "p:update", "p:disable", "p:destroy"));
}

// Destroys its own object from inside Update: the component must be able to return.
class SelfDestroyer : public ComponentOf<SelfDestroyer> {
 public:
  static constexpr std::string_view kTypeName = "SelfDestroyer";
  void Update() override {
    GetScene().Destroy(ObjectHandle());
    ++updates;  // still safe: memory lives until the frame ends
  }
  int updates = 0;
};

TEST(SceneObjects, ComponentMayDestroyItsOwnObject) {
  Scene scene;
  FrameLoop loop(scene);
  ObjectRef o = scene.CreateObject("o");
  o->AddComponent<SelfDestroyer>();
  ObjectRef other = scene.CreateObject("other");
  loop.Step(kFrame);
  // The object's memory goes when the first frame ends, so this second step shows that the loop no
  // longer reaches its component.
  loop.Step(kFrame);
  EXPECT_FALSE(o);
  EXPECT_TRUE(other);
}

TEST(SceneObjects, FindsComponentsAndPaths) {
  Scene scene;
  ObjectRef root = scene.CreateObject("Stage");
  ObjectRef rope = scene.CreateObject("Rope", root);
  ObjectRef hand = scene.CreateObject("Hand", rope);
  auto& e = hand->AddComponent<Everything>();
  EXPECT_EQ(scene.Find("Stage/Rope/Hand"), hand.Get());
  EXPECT_EQ(root->FindPath("Rope/Hand"), hand.Get());
  EXPECT_EQ(scene.Find("Stage/Nope"), nullptr);
  EXPECT_EQ(hand->Path(), "Stage/Rope/Hand");
  EXPECT_EQ(hand->GetComponent<Everything>(), &e);
  EXPECT_EQ(hand->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Everything>(), &e);
  EXPECT_EQ(scene.FindComponent<Everything>(), &e);
}

TEST(SceneObjects, LayersByNameUpToThirtyTwo) {
  Scene scene;
  ObjectRef o = scene.CreateObject("o");
  // A new scene knows only "Default": the game defines its own layers.
  EXPECT_FALSE(o->SetLayer("Placement"));
  EXPECT_EQ(scene.Layers().Define("Placement"), 1);
  EXPECT_EQ(scene.Layers().Define("Hand"), 2);
  EXPECT_EQ(scene.Layers().Define("Placement"), 1);
  EXPECT_TRUE(o->SetLayer("Placement"));
  EXPECT_EQ(scene.Layers().Name(o->Layer()), "Placement");
  EXPECT_FALSE(o->SetLayer("placement"));  // names are compared exactly
  int defined = 0;
  // Three of the 32 places are taken, so 29 of these 40 names fit and the rest are refused.
  for (int i = 0; i < 40; ++i)
    if (scene.Layers().Define("L" + std::to_string(i))) ++defined;
  EXPECT_EQ(defined, LayerTable::kMaxLayers - 3);  // Default and the two above
  const uint32_t mask = scene.Layers().Mask({"Placement", "Hand", "missing"});
  EXPECT_EQ(mask, (1u << *scene.Layers().Find("Placement")) | (1u << *scene.Layers().Find("Hand")));
}

TEST(SceneTemplates, CopyPointsInternalReferencesIntoTheCopy) {
  std::vector<std::string> journal;
  Scene scene;
  ObjectRef outside = scene.CreateObject("Outside");
  ObjectRef stage = scene.CreateTemplateObject("Stage");
  ObjectRef pin = scene.CreateTemplateObject("Pin", stage);
  ObjectRef hand = scene.CreateTemplateObject("Hand", stage);
  auto& probe = hand->AddComponent<Probe>(&journal, "hand");
  auto& e = stage->AddComponent<Everything>();
  e._other = pin;
  e._probe = &probe;
  // References sit directly in a field, in a list, inside list entries and in an optional value;
  // the copy has to redirect them in all these places.
  e._objects = {pin, outside, hand};
  e._waypoints = {{"w", {1, 2}, hand}};
  e._maybeWaypoint = test::Waypoint{"m", {}, pin};
  e._label = "authored";
  EXPECT_TRUE(journal.empty()) << "templates run no hooks";

  ObjectRef copy = scene.Instantiate(stage);
  ASSERT_TRUE(copy);
  auto* c = copy->GetComponent<Everything>();
  ASSERT_NE(c, nullptr);
  SceneObject* copyPin = copy->FindChild("Pin");
  SceneObject* copyHand = copy->FindChild("Hand");
  EXPECT_EQ(c->_other.Get(), copyPin);
  EXPECT_EQ(c->_probe.Get(), copyHand->GetComponent<Probe>());
  EXPECT_NE(c->_probe.Get(), &probe);
  EXPECT_EQ(c->_objects[0].Get(), copyPin);
  EXPECT_EQ(c->_objects[1], outside);  // outside the template: kept
  EXPECT_EQ(c->_objects[2].Get(), copyHand);
  EXPECT_EQ(c->_waypoints[0]._target.Get(), copyHand);
  EXPECT_EQ(c->_maybeWaypoint->_target.Get(), copyPin);
  EXPECT_EQ(c->_label, "authored");
  // The copied probe carries over the journal pointer and the name set on the template's probe,
  // and being live it runs its hooks at once.
  EXPECT_THAT(journal, ElementsAre("hand:awake", "hand:enable"));

  // The template itself is untouched and can be copied again.
  EXPECT_EQ(e._other, pin);
  ObjectRef second = scene.Instantiate(stage);
  EXPECT_NE(second->GetComponent<Everything>()->_other.Get(), copyPin);
  scene.Destroy(copy);
  EXPECT_TRUE(stage);
  EXPECT_EQ(scene.Roots().size(), 2u);  // Outside and the second copy; templates are not live
}

// Systems are looked up by type. An empty type is enough, as two objects alive together still have
// different addresses to compare.
struct Clock {};

TEST(SceneSystems, ARegistrationHoldsTheEntryWhileItLives) {
  Scene scene;
  Clock first, second;
  {
    SystemRegistration a = scene.Register(first);
    EXPECT_EQ(scene.System<Clock>(), &first);
    SystemRegistration moved = std::move(a);
    a.Reset();  // the moved-from one holds nothing
    EXPECT_EQ(scene.System<Clock>(), &first);
  }
  EXPECT_EQ(scene.System<Clock>(), nullptr);

  // A system registered since keeps its entry when the earlier registration ends.
  SystemRegistration a = scene.Register(first);
  SystemRegistration b = scene.Register(second);
  a.Reset();
  EXPECT_EQ(scene.System<Clock>(), &second);
  // Assigning an empty registration ends the one b held. first does not come back, since its own
  // registration is gone.
  b = SystemRegistration();
  EXPECT_EQ(scene.System<Clock>(), nullptr);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(SceneInterfaceStamp, LayoutChangesNameTheirObjectsUntilSomethingElseChanges) {
  Scene scene;
  std::vector<ObjectRef> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(scene.CreateObject("o" + std::to_string(i)));
  // Lists the objects whose layout changed after the given stamp, or "anything" when the scene
  // cannot name them all. The answer can also hold entries from before the stamp, so they are
  // filtered out here.
  const auto named = [&](uint64_t since) {
    std::vector<std::string> names;
    const auto changes = scene.LayoutChangesSince(since);
    if (!changes) return std::vector<std::string>{"anything"};
    for (const Scene::LayoutChange& c : *changes)
      if (c.stamp > since) names.push_back(ObjectRef(&scene, c.object)->Name());
    return names;
  };
  const uint64_t start = scene.InterfaceStamp();
  scene.LayoutChanged(objects[0].Id());
  scene.LayoutChanged(objects[1].Id());
  const uint64_t later = scene.InterfaceStamp();
  scene.LayoutChanged(objects[0].Id());
  // o0 was changed twice but has one entry, which keeps its place and takes the newer stamp. So it
  // also shows in the answer for later, while o1 does not.
  EXPECT_EQ(named(start), (std::vector<std::string>{"o0", "o1"}));
  EXPECT_EQ(named(later), (std::vector<std::string>{"o0"}));
  EXPECT_EQ(named(scene.InterfaceStamp()), std::vector<std::string>{});

  // Eight are remembered; the ninth pushes out the one changed longest ago.
  for (int i = 2; i < 9; ++i) scene.LayoutChanged(objects[static_cast<size_t>(i)].Id());
  EXPECT_EQ(named(start), std::vector<std::string>{"anything"});
  EXPECT_EQ(named(later).size(), 8u);

  const uint64_t beforeName = scene.InterfaceStamp();
  objects[9]->SetName("renamed");
  // A rename is not a layout change, so a stamp from before it gets no list; one taken after it
  // does again.
  EXPECT_EQ(named(beforeName), std::vector<std::string>{"anything"});
  const uint64_t afterName = scene.InterfaceStamp();
  scene.LayoutChanged(objects[3].Id());
  EXPECT_EQ(named(afterName), std::vector<std::string>{"o3"});
}

}  // namespace
}  // namespace rw
