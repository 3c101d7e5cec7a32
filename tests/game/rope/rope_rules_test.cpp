// The rope's rules one at a time, on the test stage, with the calls made directly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/rope/fail_collisiton.hpp"
#include "game/rope/hand_collision.hpp"
#include "game/rope/hookable_collision.hpp"
#include "game/rope/switch_object_controller.hpp"
#include "platform/log/log.hpp"
#include "support/named_case.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;
using ::testing::ElementsAre;

// The capture is declared before the stage, so it is constructed first and also records what the
// stage logs while it is being built. A failed ASSERT in SetUp makes gtest skip the test body, so
// the tests can use the stage's members without checking them again.
struct RopeRules : ::testing::Test {
  log::Capture capture;
  StageHarness stage;
  void SetUp() override { ASSERT_TRUE(stage.Ok()) << stage.error; }
  // The name must be a direct child of InGame in the loaded stage, because the result of FindPath
  // is dereferenced at once. It serves for the start point and the wall as well as for the pins.
  ObjectRef Pin(const char* name) {
    return stage.stage->FindPath(std::string("InGame/") + name)->Handle();
  }
  size_t Vibrations() const {
    size_t n = 0;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; its bool adds 0 or 1 to the count.
    for (const auto& call : stage.vibrator->Calls()) n += call.rfind("vibrate(", 0) == 0;
    return n;
  }
  // Goes straight to AddPoint without a contact, so the tag and freeze checks of HookableCollision
  // play no part. The name is later read back through HookablePinNameList and the index through
  // HookableIndexList.
  void Wrap(const char* name, int index) {
    stage.rope->AddPoint(Pin(name), index, name, Pin(name), {});
  }
};

// The list begins with the start point, whose index is -1. The second PinA is refused as the last
// entry, the third as the one before PinB, and the second PinB as the last again. After PinC the
// last two are PinB and PinC, so PinA goes in once more and the indices end as -1, 1, 2, 3, 1.
TEST_F(RopeRules, AddPointRefusesTheLastTwoWrappedObjects) {
  Wrap("PinA", 1);
  Wrap("PinA", 1);  // the last one
  Wrap("PinB", 2);
  Wrap("PinA", 1);  // the one before the last
  Wrap("PinB", 2);
  Wrap("PinC", 3);  // a third, different one
  Wrap("PinA", 1);  // no longer among the last two
  EXPECT_THAT(stage.rope->HookableIndexList(), ElementsAre(-1, 1, 2, 3, 1));
  EXPECT_THAT(stage.rope->HookablePinNameList(),
              ElementsAre("StartPoint", "PinA", "PinB", "PinC", "PinA"));
}

// The first string in each case initialises the NamedCase base; the other values follow in the
// order of these fields.
struct HookCase : rw::test::NamedCase {
  const char* hookable;  // the touched object
  const char* otherTag;
  bool frozen;
  bool wraps;
};

class HookableContacts : public RopeRules, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookableContacts, WrapOnlyForAcceptedTagsWhileTheRopeMayBeDrawn) {
  const HookCase& c = GetParam();
  // With two pins wrapped, AddPoint itself would take PinA or the start point.
  Wrap("PinC", 3);
  Wrap("PinB", 2);
  // No frame runs between this start and the contact below, so the freeze has to take hold before
  // the task first waits.
  if (c.frozen) stage.scene.Tasks().Start(stage.line->StartFailProcess());
  ContactInfo contact;
  contact.otherName = "Other";
  contact.otherTag = c.otherTag;
  Pin(c.hookable)->GetComponent<HookableCollision>()->OnContactBegin(contact);
  // Start point, PinC and PinB make three points; a fourth can only come from the contact.
  EXPECT_EQ(stage.rope->PointCount(), c.wraps ? 4u : 3u);
}

// Every refused case differs from RopeOnPin in a single value: the tag, the touched object or the
// freeze. Tags are compared with case, so "Hand" wraps and "hand" does not.
INSTANTIATE_TEST_SUITE_P(
    Tags, HookableContacts,
    ::testing::Values(HookCase{"RopeOnPin", "PinA", "Line", false, true},
                      HookCase{"HandBodyOnPin", "PinA", "Hand", false, true},
                      HookCase{"HandOnPin", "PinA", "hand", false, false},
                      HookCase{"ObstacleOnPin", "PinA", "Placement", false, false},
                      HookCase{"FailOnPin", "PinA", "Fail", false, false},
                      HookCase{"PinOnPin", "PinA", "Pin", false, false},
                      HookCase{"RopeOnStartPoint", "StartPoint", "Line", false, false},
                      HookCase{"RopeOnFrozenRope", "PinA", "Line", true, false}),
    rw::test::CaseName());

// The second controller gets no _afterObject, which is the one thing that separates it from the
// first.
TEST_F(RopeRules, ASwitchSwapsItsObjectsOnceAndStaysArmedWithoutThem) {
  ObjectRef before = stage.scene.CreateObject("Before");
  ObjectRef after = stage.scene.CreateObject("After");
  after->SetActive(false);
  auto& armed = stage.scene.CreateObject("Switch")->AddComponent<SwitchObjectController>();
  auto& broken = stage.scene.CreateObject("Broken")->AddComponent<SwitchObjectController>();
  armed._beginObject = before;
  armed._afterObject = after;
  broken._beginObject = before;
  stage.Step();
  ContactInfo contact;
  contact.otherName = "HandBody";
  contact.otherTag = "hand";  // not one of the two tags that switch
  armed.OnContactBegin(contact);
  EXPECT_FALSE(armed.IsTransfomed());
  contact.otherTag = "Hand";
  armed.OnContactBegin(contact);
  // The repeated contact must change nothing: the log line counted below may appear once, although
  // three contacts were reported in all.
  armed.OnContactBegin(contact);
  EXPECT_TRUE(armed.IsTransfomed());
  EXPECT_FALSE(before->ActiveSelf());
  EXPECT_TRUE(after->ActiveSelf());
  EXPECT_EQ(
      capture.Count("Enter TransForm Collision name = Switch, enter colieder name = HandBody"), 1u);
  contact.otherTag = "Line";
  broken.OnContactBegin(contact);
  // The entry is logged while the state stays untransformed, so it is the missing object, not the
  // tag, that prevents the swap.
  EXPECT_FALSE(broken.IsTransfomed());
  EXPECT_TRUE(capture.Contains("Enter TransForm Collision name = Broken"));
}

// A zero previous position counts as no position at all; otherwise the first Move would throw the
// hand by (1, 1). From then on the hand follows differences: from (1, 1) to (1.5, 0.5) is (0.5,
// -0.5), which takes it from (0, -3) to (0.5, -3.5). The velocity is set to (3, 3) before both
// still moves to show that Move itself clears it.
TEST_F(RopeRules, FirstMoveOnlyRecordsAndAStillFingerStopsTheHand) {
  auto body = stage.hand->GetComponent<RigidBody2D>();
  body->SetVelocity({3, 3});
  stage.rope->Move(1, 1);  // no StartMove: the previous position is the zero vector
  EXPECT_TRUE(stage.rope->IsHandOn());
  EXPECT_EQ(stage.HandPosition(), (Vec2{0, -3}));
  EXPECT_EQ(body->Velocity(), (Vec2{}));
  body->SetVelocity({3, 3});
  stage.rope->Move(1, 1);  // the same point again
  EXPECT_EQ(stage.HandPosition(), (Vec2{0, -3}));
  EXPECT_EQ(body->Velocity(), (Vec2{}));
  stage.rope->Move(1.5f, 0.5f);
  EXPECT_NEAR(stage.HandPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(stage.HandPosition().y, -3.5f, 1e-5f);
  stage.rope->HandOffButton();
  EXPECT_FALSE(stage.rope->IsHandOn());
}

// The drag is the finger's step away from (1, 1), and moved is the step the hand is expected to
// make from its place at (0, -3).
struct BlockCase : rw::test::NamedCase {
  HandCollisionKind touching;
  Vec2 drag;
  Vec2 moved;
};

class SideBlocking : public RopeRules, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SideBlocking, ClearsTheDragTowardATouchingSide) {
  const BlockCase& c = GetParam();
  stage.mark->OnHandCollisionEnter(c.touching);
  stage.rope->StartMove(1, 1);
  // Drops whatever was logged so far, so that the count below covers this one Move.
  capture.Clear();
  stage.rope->Move(1 + c.drag.x, 1 + c.drag.y);
  const Vec2 moved = stage.HandPosition() - Vec2{0, -3};
  EXPECT_NEAR(moved.x, c.moved.x, 1e-5f);
  EXPECT_NEAR(moved.y, c.moved.y, 1e-5f);
  // All four sides are asked on every step, whatever the direction of the drag.
  const std::string flag = "Flag = " + Base2Text(c.touching);
  size_t asked = 0;
  for (const std::string& line : capture.Texts()) asked += line == flag;
  EXPECT_EQ(asked, 4u);
}

// Only the component pointing at the touching side is cleared. With Up touching, (0.3, 0.4)
// becomes (0.3, 0), while (0.3, -0.4) passes unchanged because it leads away from that side.
INSTANTIATE_TEST_SUITE_P(
    Sides, SideBlocking,
    ::testing::Values(
        BlockCase{"UpBlocksUp", HandCollisionKind::Up, {0.3f, 0.4f}, {0.3f, 0}},
        BlockCase{"BottomBlocksDown", HandCollisionKind::Bottom, {0.3f, -0.4f}, {0.3f, 0}},
        BlockCase{"LeftBlocksLeft", HandCollisionKind::Left, {-0.3f, 0.4f}, {0, 0.4f}},
        BlockCase{"RightBlocksRight", HandCollisionKind::Right, {0.3f, 0.4f}, {0, 0.4f}},
        BlockCase{"UpLeavesDown", HandCollisionKind::Up, {0.3f, -0.4f}, {0.3f, -0.4f}}),
    rw::test::CaseName());

TEST_F(RopeRules, HandTouchingAnObstacleIsPushedAwayInsteadOfDragged) {
  // Both fields are set by hand in place of a real contact; the flag says that there is an
  // obstacle and the reference says which one to move away from.
  stage.rope->IsOnCollision = true;
  stage.rope->collisionObj = Pin("Wall");  // at (2.2, -3)
  stage.rope->StartMove(1, 1);
  stage.rope->Move(0, 0.5f);
  // The push is the whole vector from the obstacle to the hand times 0.005, not a unit vector: (0
  // - 2.2) * 0.005 = -0.011 in x and nothing in y, since both are at y = -3. The finger's own step
  // of (-1, -0.5) does not show up in the result.
  EXPECT_NEAR(stage.HandPosition().x, -2.2f * 0.005f, 1e-5f);
  EXPECT_NEAR(stage.HandPosition().y, -3.0f, 1e-5f);
}

TEST_F(RopeRules, ANonPositiveUnwrapCountIsRaisedToOne) {
  stage.hand->SetPosition({-2, -2, 0});  // the way back to the start point is free
  Wrap("PinA", 1);
  stage.rope->RopeBreakWaitNum = 0;
  stage.rope->StartMove(1, 1);
  // One small step makes one free check, and with the count raised from 0 to 1 that is enough to
  // unwrap PinA.
  stage.rope->Move(1.01f, 1);
  EXPECT_EQ(stage.rope->RopeBreakWaitNum, 1);
  EXPECT_THAT(stage.rope->HookablePinNameList(), ElementsAre("StartPoint"));
}

// Each step sets the angle to a tenth more of the way to the target, less 180. Move makes the
// first step itself with a share of 0, giving -180, and nine frames make the rest. The last share
// is 0.9, so the turn ends at 81 - 180 = -99 and not at -90.
TEST_F(RopeRules, TurningTakesTenStepsAndCoolsDown) {
  auto body = stage.hand->GetComponent<RigidBody2D>();
  body->SetRotation(0);
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);  // straight up: 90 degrees
  EXPECT_FLOAT_EQ(body->Rotation(), -180.0f);
  std::vector<float> steps{body->Rotation()};
  for (int i = 0; i < 9; ++i) {
    stage.Step();
    steps.push_back(body->Rotation());
  }
  EXPECT_NEAR(steps[5], 0.5f * 90 - 180, 1e-3f);
  EXPECT_NEAR(steps[9], 0.9f * 90 - 180, 1e-3f);
  stage.rope->Move(2, 2);  // cooling down: this rotation is dropped
  stage.Step(5);
  EXPECT_NEAR(body->Rotation(), 0.9f * 90 - 180, 1e-3f);
  stage.Step(30);  // 500 ms after the tenth step
  stage.rope->Move(3, 2);
  // The new turn starts from the present angle with a share of 0, so its first step is -99 - 180 =
  // -279.
  EXPECT_NEAR(body->Rotation(), 0.9f * 90 - 180 - 180, 1e-3f);  // plain arithmetic, no wrap
}

// The goal sits one unit above the hand in the hand's own scale: with a y scale of 0.5 that is -3
// + 0.5 = -2.5. Finding it under InGame/Hand proves the new parent.
TEST_F(RopeRules, AttachGoalToHandPlacesItAboveTheHandAsItsChild) {
  stage.hand->SetLocalScale({1, 0.5f, 1});
  stage.rope->AttachGoalToHand();
  SceneObject* goal = stage.stage->FindPath("InGame/Hand/Goal");
  ASSERT_NE(goal, nullptr);
  EXPECT_NEAR(goal->Position().x, 0, 1e-5f);
  EXPECT_NEAR(goal->Position().y, -2.5f, 1e-5f);
}

TEST_F(RopeRules, PullBackOfTheHandAloneIsOneLegWithOneVibration) {
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);
  stage.Step();
  ASSERT_EQ(stage.line->GetPointArrayLength(), 2);
  // Forgets earlier vibrations, so the count at the end belongs to the pull-back alone.
  stage.vibrator->ClearCalls();
  stage.scene.Tasks().Start(stage.line->ReturnTheStretchedLineAsync(stage.vibration));
  stage.Step(20);  // 2 units at 15 per second: 8 frames, then 100 ms
  EXPECT_EQ(stage.line->GetPointArrayLength(), 1);
  EXPECT_EQ(stage.line->GetPositions().size(), 1u);
  EXPECT_EQ(Vibrations(), 1u);
}

// The order is the point here: Move hands the array over, the freeze begins, and only the next
// frame takes the array. The length and the number of positions therefore grow to three, while the
// last position keeps its default value.
TEST_F(RopeRules, AnArrayHandedOverBeforeTheFreezeIsTakenButNotRedrawn) {
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);
  stage.Step();
  Wrap("PinA", 1);
  stage.rope->Move(1, 2.5f);  // hands over a three-point array
  stage.scene.Tasks().Start(stage.line->StartFailProcess());
  stage.Step();
  EXPECT_EQ(stage.line->GetPointArrayLength(), 3);
  EXPECT_EQ(stage.line->GetPositions().size(), 3u);
  EXPECT_EQ(stage.line->GetPositions()[2], (Vec3{}));  // the new point was never drawn
  stage.rope->Move(1, 3);
  stage.Step();
  EXPECT_EQ(stage.line->GetPointArrayLength(), 3);  // refused while frozen
}

TEST_F(RopeRules, CollidersFollowTheSegmentsAndStopForGoodAfterTheirRemoval) {
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);
  stage.Step();
  EXPECT_EQ(stage.collision->ColliderCount(), 1u);
  const auto& path = stage.collision->Colliders()[0]->Path();
  ASSERT_EQ(path.size(), 4u);
  // The corners run along the left side first, half a width of 0.05 from the line: (-0.05, -4),
  // then (-0.05, -2).
  EXPECT_NEAR(path[0].x, -0.05f, 1e-5f);  // the vertical segment from (0, -4) to (0, -2)
  EXPECT_NEAR(path[1].y, -2.0f, 1e-5f);
  EXPECT_FALSE(stage.collision->Colliders()[0]->Enabled());  // kept out for its first frame
  stage.Step();
  EXPECT_TRUE(stage.collision->Colliders()[0]->Enabled());

  stage.scene.Tasks().Start(stage.line->DeleteAllCollision());
  stage.Step(3);
  // The entry stays in the list but its object is gone, so the reference tests false.
  EXPECT_FALSE(stage.collision->Colliders()[0]);
  Wrap("PinA", 1);
  stage.rope->Move(1, 3);
  stage.Step(2);
  // With PinA wrapped the rope has two segments; a count still at 1 shows that no collider was
  // made for them.
  EXPECT_EQ(stage.collision->ColliderCount(), 1u);
}

// The rigid body and the polygon collider sit on the child "Piece", while the root "Nested" has
// neither.
TEST_F(RopeRules, AColliderTemplateWithItsColliderBelowTheRootIsRefused) {
  SceneLoader loader(stage.scene, stage.registry);
  SceneFileOptions options;
  options.asTemplate = true;
  SceneFileResult nested = loader.LoadText(
      R"({"name": "Nested", "children": [{"name": "Piece", "tag": "Line", "components": [
          {"type": "RigidBody2D"}, {"type": "PolygonCollider2D"}]}]})",
      "nested.json", options);
  ASSERT_TRUE(nested.Ok()) << nested.error;
  stage.collision->_pinColliderTemplate = nested.Root();
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);
  stage.Step(2);
  // Destroying the child alone would leave every copy's root behind.
  EXPECT_EQ(stage.collision->ColliderCount(), 0u);
  // Two frames have run with a segment to cover, yet the refusal is logged once.
  EXPECT_EQ(capture.Errors().size(), 1u);
  EXPECT_EQ(stage.scene.Find("Nested"), nullptr);
}

// Moving the rope object to x = 1 makes the two spaces differ. The first corner is (-0.05, -4) in
// the world and (-1.05, -4) in the collider's path, while colliderPoints keeps the world values.
TEST_F(RopeRules, ColliderPathsAreInTheRopesOwnSpaceAndTheLastPolygonInTheWorlds) {
  stage.stage->FindPath("InGame/Rope")->SetPosition({1, 0, 0});
  stage.rope->StartMove(1, 1);
  stage.rope->Move(1, 2);  // the vertical segment from (0, -4) to (0, -2)
  stage.Step();
  ASSERT_EQ(stage.collision->ColliderCount(), 1u);
  const std::vector<Vec2> world{{-0.05f, -4}, {-0.05f, -2}, {0.05f, -2}, {0.05f, -4}};
  const std::vector<Vec2>& last = stage.collision->colliderPoints;
  const std::vector<Vec2>& path = stage.collision->Colliders()[0]->Path();
  ASSERT_EQ(last.size(), 4u);
  ASSERT_EQ(path.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_LT(Distance(last[i], world[i]), 1e-5f) << "corner " << i;
    EXPECT_LT(Distance(path[i], world[i] - Vec2{1, 0}), 1e-5f) << "corner " << i;
  }
}

// The sides are set by direct calls while no sensor touches anything, so an exit really clears its
// bit: 100 & ~100 = 0. One call may carry several sides, and sides entered earlier remain when
// Right is added.
TEST_F(RopeRules, ASideNoSensorReportsLeavesAndFourSidesMakeTheFullSet) {
  auto& mark = *stage.mark;
  mark.OnHandCollisionEnter(HandCollisionKind::Left);
  EXPECT_TRUE(mark.IsEnterLeftCollision());
  mark.OnHandCollisionExit(HandCollisionKind::Left);
  EXPECT_FALSE(mark.IsEnterLeftCollision());
  EXPECT_TRUE(
      capture.Contains("FlagDelete begin = 100, kind = Left, kind.bit = 100, ~kind = "
                       "11111111111111111111111111111011"));
  mark.OnHandCollisionEnter(HandCollisionKind::Up | HandCollisionKind::Bottom |
                            HandCollisionKind::Left);
  EXPECT_FALSE(mark.IsAllCollisionOn());
  mark.OnHandCollisionEnter(HandCollisionKind::Right);
  EXPECT_TRUE(mark.IsAllCollisionOn());
  // All four flags are set, but this check does not go by the flags alone and still answers False.
  EXPECT_FALSE(mark.IsAllInTheCollider());
  EXPECT_TRUE(capture.Contains("IsAllInTheCollider = False"));
}

TEST_F(RopeRules, FiveFailReportsDoNotFailTheStageTheSixthDoes) {
  for (int i = 0; i < 5; ++i) stage.stageManager->AddFailCount();
  stage.Step(3);
  EXPECT_EQ(stage.Status(), GameStatus::PlayInGame);
  stage.stageManager->ClearFailCount();
  for (int i = 0; i < 6; ++i) stage.stageManager->AddFailCount();
  // Adding to the count does not change the status by itself; the change comes in the next frame.
  // The clearing above matters too, since the sixth report would otherwise be reached with the
  // first call of this loop.
  EXPECT_EQ(stage.Status(), GameStatus::PlayInGame);
  stage.Step();
  EXPECT_EQ(stage.Status(), GameStatus::ResultFail);
  stage.Step(200);
  // Once per stage attempt, however long the count stays above five.
  EXPECT_EQ(stage.scene.Tasks().Count(), 1u);
}

// The failure is settled before the goal wait starts, and the frames after it give that wait the
// chance to overwrite the status, which it must not do.
TEST_F(RopeRules, ReleasingInTheGoalAfterAFailureClearsNothing) {
  for (int i = 0; i < 6; ++i) stage.stageManager->AddFailCount();
  stage.Step();
  stage.scene.Tasks().Start(stage.stageManager->ReachingTheGoal());
  stage.Step(5);
  EXPECT_EQ(stage.Status(), GameStatus::ResultFail);
}

// Both waits run side by side and both could end in success. The single vibration shows that only
// one of them carried out the goal sequence.
TEST_F(RopeRules, TwoGoalWaitsClearTheStageOnce) {
  stage.scene.Tasks().Start(stage.stageManager->ReachingTheGoal());
  stage.scene.Tasks().Start(stage.stageManager->ReachingTheGoal());
  stage.Step(400);
  EXPECT_EQ(stage.Status(), GameStatus::ResultSuccess);
  EXPECT_EQ(capture.Count("Stay Fail"), 0u);
  EXPECT_EQ(Vibrations(), 1u);  // one goal image change; the rope was never drawn
}

}  // namespace
}  // namespace rw::game
