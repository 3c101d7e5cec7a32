// Every motion of the guidance components ends with its stage, and a switch starts its
// after-object's motion exactly once.
#include <gtest/gtest.h>

#include "game/guidance/blink_object_controller.hpp"
#include "game/guidance/fukidashi_controller.hpp"
#include "game/guidance/hint_controller.hpp"
#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/guidance/rotate_around_test.hpp"
#include "game/guidance/rotation_move.hpp"
#include "game/rope/switch_object_controller.hpp"
#include "guidance_fixture.hpp"
#include "platform/log/log.hpp"
#include "support/named_case.hpp"

namespace rw::game {
namespace {

// A scene with one stage object that owns the gimmicks, and one object outside it that a gimmick
// drives. Populate() sets every kind of guidance motion going at once for the teardown test, while
// the two switch tests build their own few objects and use only the scene and the log capture.
struct Lifetime : test::GuidanceScene {
  log::Capture capture;
  ObjectRef stage = Make("Stage");
  ObjectRef outside = Make("Outside", {9, 9, 0});

  template <class T>
  T& Add(const char* name, Vec3 position = {}) {
    // Parented to the stage, so that destroying the stage takes the component with it.
    return Make(name, position, stage)->AddComponent<T>();
  }

  // One object of each kind, all of them moving.
  void Populate() {
    for (bool turn : {false, true}) {
      auto& move = Add<PositionMoveGimmick>(turn ? "Turner" : "Slider");
      move._endPos = {2, 0, 0};
      move.isMoveFromStart = true;
      move.isTurn = turn;
    }
    auto& once = Add<PositionMoveGimmick>("Once");
    once._endPos = {0, 3, 0};
    // Five seconds, longer than the longest run before a teardown, so this one-way move is still
    // under way when the stage goes.
    once._moveDuration = 5;
    once.isMoveFromStart = true;
    once._isOneMove = true;
    auto& swing = Add<RotationMove>("Swing");
    swing._endRotation = {0, 0, 45};
    swing._isMoveFromStart = true;
    // The orbits drive an object outside the stage: it must stop moving with the stage.
    Add<RotateAroundGimmick>("Orbit")._target = outside;
    Add<RotateAroundTest>("OrbitTest")._target = Make("Ring", {}, stage);
    auto& blink = Add<BlinkObjectController>("Blink");
    blink._object1 = Make("LookA", {}, stage);
    blink._object2 = Make("LookB", {}, stage);
    blink._durationMilSec = 30;

    auto& line = Make("HintLine", {}, stage)->AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    auto& hand = Make("HintHand", {}, stage)->AddComponent<SpriteRenderer>();
    auto& hint = Add<HintController>("Hint");
    // Plain pointers to components on sibling objects, which go away in the same teardown as the
    // hint itself.
    hint._hintLineRenderer = &line;
    hint._handSprite = &hand;
    hint.EnableTutorial(2);
    auto& bubble = Add<FukidashiController>("Bubble");
    bubble._centerObj = Make("Pivot", {}, stage);
    bubble.SetActiveFukidashi(true);

    // A switch whose after-object has not had its start step yet.
    ObjectRef before = Make("Before", {}, stage);
    ObjectRef after = Make("After", {}, stage);
    // Hidden before the component is added, so the step below starts the other components but not
    // this one.
    after->SetActive(false);
    auto& afterMove = after->AddComponent<PositionMoveGimmick>();
    afterMove._endPos = {-2, 0, 0};
    auto& sw = Add<SwitchObjectController>("Switch");
    sw._beginObject = before;
    sw._afterObject = after;
    // Gives the switch and the gimmicks their start step before the contact arrives.
    Step();
    ContactInfo contact;
    contact.otherName = "Rope";
    contact.otherTag = "Line";
    sw.OnContactBegin(contact);
  }
};

// The after-object does not move from start, so nothing runs until the contact. The first contact
// swaps the objects and starts the motion; the second must add neither a tween nor a log line.
TEST_F(Lifetime, ASwitchStartsItsAfterObjectsMotionOnce) {
  ObjectRef before = Make("Before");
  ObjectRef after = Make("After");
  after->SetActive(false);
  auto& move = after->AddComponent<PositionMoveGimmick>();
  move._endPos = {2, 0, 0};
  // A duration of 0 is replaced by 1 when the motion starts, which is why the checks below expect
  // one second out to x = 2 and one second back to 0.
  move._moveDuration = 0;
  auto& sw = Make("Switch")->AddComponent<SwitchObjectController>();
  sw._beginObject = before;
  sw._afterObject = after;
  Step();
  EXPECT_EQ(Running(), 0u);
  ContactInfo contact;
  contact.otherName = "HandBody";
  contact.otherTag = "Hand";
  sw.OnContactBegin(contact);
  sw.OnContactBegin(contact);
  EXPECT_FALSE(before->ActiveSelf());
  EXPECT_TRUE(after->ActiveSelf());
  EXPECT_EQ(scene.Tweens().ActiveCount(), 1u);
  EXPECT_EQ(move._moveDuration, 1.0f);
  const double start = scene.Time();
  RunUntil(start + 1.0);
  EXPECT_NEAR(after->Position().x, 2, 1e-3f);
  RunUntil(start + 2.0);
  EXPECT_NEAR(after->Position().x, 0, 1e-3f);  // there and back
  EXPECT_EQ(capture.Count("Enter TransForm Collision name = Switch"), 1u);
}

// The switch starts the motion whether or not the object is set to move from start. The contact
// gives one tween, and the object's own start step, which comes only once it is active, gives the
// other.
TEST_F(Lifetime, AnAfterObjectThatAlsoStartsByItselfGetsASecondMotion) {
  ObjectRef after = Make("After");
  after->SetActive(false);
  auto& move = after->AddComponent<PositionMoveGimmick>();
  move._endPos = {2, 0, 0};
  move.isMoveFromStart = true;
  auto& sw = Make("Switch")->AddComponent<SwitchObjectController>();
  sw._beginObject = Make("Before");
  sw._afterObject = after;
  Step();
  ContactInfo contact;
  contact.otherTag = "Line";
  sw.OnContactBegin(contact);
  // Without this step the newly shown object would not have started by itself, and only the
  // switch's tween would count.
  Step();
  EXPECT_EQ(scene.Tweens().ActiveCount(), 2u);
}

// When and how the stage is destroyed. The initializers give the name from NamedCase first, then
// atEndOfFrame, then framesFirst, which is counted on top of the one step Populate() takes.
struct Teardown : rw::test::NamedCase {
  bool atEndOfFrame;
  int framesFirst;
};

class StageTeardown : public Lifetime, public ::testing::WithParamInterface<Teardown> {};

// Destroys the stage in the middle of its motions, then checks that tasks and tweens drop to zero
// and that the outside object stays put.
TEST_P(StageTeardown, LeavesNothingRunningAndTouchesNothingOfIt) {
  Populate();
  Step(GetParam().framesFirst);
  // Guards against an empty pass: the zero counts below mean something only if the motions were
  // really running. These are lower bounds, so a further gimmick in Populate() does not break
  // them.
  ASSERT_GE(scene.Tasks().Count(), 5u);  // turn, swing, blink, tutorial, bubble
  ASSERT_GE(scene.Tweens().ActiveCount(), 5u);
  if (GetParam().atEndOfFrame)
    scene.DestroyAtEndOfFrame(stage);
  else
    scene.Destroy(stage);
  // A few frames for an end-of-frame destruction to happen and for the tasks to finish.
  Step(3);
  EXPECT_EQ(scene.Tasks().Count(), 0u);
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
  // Taken after the teardown and compared exactly 200 frames later, so an orbit that outlived its
  // stage would show up even as a small drift.
  const Vec3 stopped = outside->Position();
  Step(200);
  EXPECT_EQ(outside->Position(), stopped);
}

// Both ways of destroying are tried in the middle of a leg, and each also at a moment when motions
// change over: 59 frames plus Populate()'s one make 60, the end of a leg.
INSTANTIATE_TEST_SUITE_P(Moments, StageTeardown,
                         ::testing::Values(Teardown{"AtOnceMidLeg", false, 20},
                                           Teardown{"AtOnceAtALegEnd", false, 59},
                                           Teardown{"AtEndOfFrameMidLeg", true, 20},
                                           Teardown{"AtEndOfFrameInThePauses", true, 75}),
                         rw::test::CaseName());

}  // namespace
}  // namespace rw::game
