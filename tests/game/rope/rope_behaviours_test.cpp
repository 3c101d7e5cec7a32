// Rope behaviours that only show over several calls or frames: the unwrap count, the
// sequences' waits and speeds, the sides the hand's sensors report, and which interface
// elements take a touch from the hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/log.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/named_case.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;

struct RopeBehaviours : ::testing::Test {
  log::Capture capture;
  StageHarness stage;
  void SetUp() override { ASSERT_TRUE(stage.Ok()) << stage.error; }
  ObjectRef Object(const char* name) {
    return stage.stage->FindPath(std::string("InGame/") + name)->Handle();
  }
  size_t Vibrations() const {
    size_t n = 0;
    for (const auto& call : stage.vibrator->Calls()) n += call.rfind("vibrate(", 0) == 0;
    return n;
  }
  void IntoTheGoalAroundPinB() {
    stage.Press({0, -3});
    stage.DragTo({2.4f, 0}, 40);
    stage.DragTo({1.5f, 3.8f}, 60);
    ASSERT_THAT(stage.rope->HookablePinNameList(), ::testing::ElementsAre("StartPoint", "PinB"));
  }
};

// One unwrap check per drag step, with the hand placed where the way back is free (F: the
// ray to the start point meets the start point) or held (B: it meets PinA on the way).
struct UnwrapCase : rw::test::NamedCase {
  enum Parent { Own, None, Destroyed } parent;
  bool startPointRelational;
  const char* checks;
  bool wrappedAfter;
  int countAfter;
};

class Unwrapping : public RopeBehaviours, public ::testing::WithParamInterface<UnwrapCase> {};

TEST_P(Unwrapping, CountsOnlyFreeChecksOfAPointThatCanBeUnwrapped) {
  const UnwrapCase& c = GetParam();
  stage.rope->RopeBreakWaitNum = 10;
  ObjectRef parent = Object("PinA");
  if (c.parent == UnwrapCase::None) parent = {};
  if (c.parent == UnwrapCase::Destroyed) {
    parent = stage.scene.CreateObject("GoneParent");
    stage.scene.Destroy(parent);
  }
  std::vector<ObjectRef> relational;
  if (c.startPointRelational) relational.push_back(Object("StartPoint"));
  stage.rope->AddPoint(Object("PinA"), 1, "PinA", parent, relational);

  Vec2 finger{0.5f, 0.5f};
  stage.rope->StartMove(finger.x, finger.y);
  for (const char* check = c.checks; *check; ++check) {
    const Vec2 at = *check == 'F' ? Vec2{0, -3} : Vec2{-1.5f, 0.5f};
    const Vec2 step{0.01f, 0};
    finger = finger + step;
    stage.hand->SetPosition({at.x - step.x, at.y - step.y, 0});
    stage.rope->Move(finger.x, finger.y);
  }
  EXPECT_EQ(stage.rope->PointCount(), c.wrappedAfter ? 2u : 1u);
  EXPECT_EQ(stage.rope->WaitNumForRemovePoint(), c.countAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, Unwrapping,
    ::testing::Values(
        UnwrapCase{"NineFreeChecksHold", UnwrapCase::Own, false, "FFFFFFFFF", true, 9},
        UnwrapCase{"TheTenthUnwraps", UnwrapCase::Own, false, "FFFFFFFFFF", false, 0},
        UnwrapCase{"HeldChecksNeitherCountNorReset", UnwrapCase::Own, false, "FFFFFBBBFFFF", true,
                   9},
        UnwrapCase{"HeldChecksBetweenStillUnwrapAtTheTenthFree", UnwrapCase::Own, false,
                   "FFFFFBBBFFFFF", false, 0},
        UnwrapCase{"ARelationalPointBeforeTheLastHolds", UnwrapCase::Own, true, "FFFFFFFFFFFF",
                   true, 0},
        UnwrapCase{"NoParentIsNeverUnwrapped", UnwrapCase::None, false, "FFFFFFFFFFFF", true, 0},
        UnwrapCase{"AGoneParentIsNeverUnwrapped", UnwrapCase::Destroyed, false, "FFFFFFFFFFFF",
                   true, 0}),
    rw::test::CaseName());

TEST_F(RopeBehaviours, TheSuccessSequencePullsBackAtFifteenUnitsASecondWithPausesAndWaitsASecond) {
  IntoTheGoalAroundPinB();
  stage.Release();
  ASSERT_EQ(stage.Status(), GameStatus::ResultSuccess);
  std::vector<float> steps;  // hand travel per frame
  std::vector<size_t> vibrationFrames;
  size_t vibrations = Vibrations();
  int successFrame = -1;
  for (int frame = 0; frame < 400 && successFrame < 0; ++frame) {
    const Vec2 before = stage.HandPosition();
    stage.Step();
    steps.push_back(Distance(before, stage.HandPosition()));
    if (Vibrations() > vibrations) vibrationFrames.push_back(steps.size());
    vibrations = Vibrations();
    if (stage.stage->FindChild("Success")->ActiveSelf()) successFrame = frame + 1;
  }
  ASSERT_GT(successFrame, 0);
  // One vibration ends each of the two legs (hand to PinB, PinB to the start point).
  ASSERT_EQ(vibrationFrames.size(), 2u);
  const float perFrame = 15.0f * StageHarness::kFrame;
  int fullSteps = 0;
  for (float s : steps) {
    EXPECT_LE(s, perFrame + 1e-4f);
    fullSteps += std::abs(s - perFrame) < 1e-3f;
  }
  EXPECT_GT(fullSteps, 10);
  // 100 ms (6 frames) stand between the first leg's end and the second leg's first step.
  int still = 0;
  for (size_t f = vibrationFrames[0]; f < steps.size() && steps[f] < 1e-6f; ++f) ++still;
  EXPECT_NEAR(still, 6, 1);
  // After the last leg: its 100 ms, then 1000 ms before the success object shows.
  EXPECT_NEAR(successFrame - static_cast<int>(vibrationFrames[1]), 6 + 60, 1);
}

TEST_F(RopeBehaviours, TheFailSequenceShowsItsObjectHalfASecondAfterTheColliders) {
  stage.Press({0, -3});
  stage.DragTo({0.2f, -3}, 3);
  ASSERT_EQ(stage.collision->ColliderCount(), 1u);
  for (int i = 0; i < 6; ++i) stage.stageManager->AddFailCount();
  int frame = 0;
  for (; frame < 60 && stage.Status() != GameStatus::ResultFail; ++frame) stage.Step();
  ASSERT_EQ(stage.Status(), GameStatus::ResultFail);
  int shown = 0;
  for (; shown < 200 && !stage.stage->FindChild("Fail")->ActiveSelf(); ++shown) stage.Step();
  // One frame before the removal, one per collider, then 500 ms (30 frames).
  EXPECT_NEAR(shown, 1 + 1 + 30, 1);
}

TEST_F(RopeBehaviours, CollidersAreRemovedOnePerFrameFromTheStartPointsSegment) {
  stage.rope->AddPoint(Object("PinA"), 1, "PinA", Object("PinA"), {});
  stage.rope->AddPoint(Object("PinB"), 2, "PinB", Object("PinB"), {});
  stage.rope->StartMove(0.5f, 0.5f);
  stage.rope->Move(0.6f, 0.5f);
  stage.Step(2);
  ASSERT_EQ(stage.collision->ColliderCount(), 3u);
  auto live = [&] {
    std::vector<bool> alive;
    for (const auto& c : stage.collision->Colliders()) alive.push_back(static_cast<bool>(c));
    return alive;
  };
  stage.scene.Tasks().Start(stage.collision->DeleteAllCollision());
  std::vector<std::vector<bool>> frames;
  for (int i = 0; i < 5; ++i) {
    stage.Step();
    frames.push_back(live());
  }
  using V = std::vector<bool>;
  // The wait of one frame began when the task started; then one collider per frame.
  EXPECT_THAT(frames, ::testing::ElementsAre(V{false, true, true}, V{false, false, true},
                                             V{false, false, false}, V{false, false, false},
                                             V{false, false, false}));
}

// The hand driven into an obstacle from each side: the sensor on that side reports it, by
// that side's name, and the drag toward it stops.
struct SideCase : rw::test::NamedCase {
  Vec2 start;
  Vec2 toward;  // unit direction into the obstacle
  HandCollisionKind side;
};

class SensorSides : public RopeBehaviours, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SensorSides, TheSensorFacingTheObstacleReportsItsSideAndBlocksIt) {
  const SideCase& c = GetParam();
  stage.hand->SetPosition({c.start.x, c.start.y, 0});
  stage.Step(2);
  ASSERT_EQ(stage.mark->Flag(), HandCollisionKind::None);
  stage.Press({0, 0});
  // Toward the obstacle a little each frame until the facing sensor reports it.
  Vec2 finger{0, 0};
  int frames = 0;
  for (; frames < 60 && (stage.mark->Flag() & c.side) == HandCollisionKind::None; ++frames) {
    finger = finger + c.toward * 0.04f;
    stage.DragTo(finger, 1);
  }
  ASSERT_LT(frames, 60) << "no side reported";
  EXPECT_EQ(stage.mark->Flag(), c.side);
  // The next step toward it is dropped: the hand stays short of the face.
  const Vec2 stopped = stage.HandPosition();
  stage.DragTo(finger + c.toward * 0.04f, 1);
  EXPECT_NEAR(Dot(stage.HandPosition() - stopped, c.toward), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SensorSides,
    ::testing::Values(
        // The rock spans x -2.4..-1.2, y 3.4..4.6; the wall x 1.9..2.5, y -3.8..-2.2.
        SideCase{"UpIntoTheRock", {-1.8f, 2.3f}, {0, 1}, HandCollisionKind::Up},
        SideCase{"DownOntoTheWall", {2.2f, -1.1f}, {0, -1}, HandCollisionKind::Bottom},
        SideCase{"LeftIntoTheRock", {-0.1f, 4.0f}, {-1, 0}, HandCollisionKind::Left},
        SideCase{"RightIntoTheWall", {0.4f, -3.0f}, {1, 0}, HandCollisionKind::Right}),
    rw::test::CaseName());

// An interface element over the whole screen: only one tagged "UITapable" takes the touch.
struct TapCase : rw::test::NamedCase {
  const char* tag;
  bool handMoves;
};

ObjectRef CoverTheScreen(StageHarness& stage, const char* tag) {
  ObjectRef canvas = stage.scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  ObjectRef cover = stage.scene.CreateObject("Cover", canvas);
  auto& rect = cover->AddComponent<RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  cover->AddComponent<Image>();
  cover->SetTag(tag);
  return cover;
}

// The stage's host has the interface system the hit test asks.
class InterfaceOverTheStage : public RopeBehaviours,
                              public ::testing::WithParamInterface<TapCase> {};

TEST_P(InterfaceOverTheStage, OnlyATappableElementTakesTheTouchFromTheHand) {
  CoverTheScreen(stage, GetParam().tag);
  stage.Step();
  const Vec2 before = stage.HandPosition();
  stage.Press({0, -3});
  stage.DragTo({-1, -2}, 20);
  EXPECT_EQ(Distance(stage.HandPosition(), before) > 0.5f, GetParam().handMoves);
}

// The hit test's answer is kept while the finger and the interface stay as they are: a
// finger held still on a tappable cover reaches the rope once the cover is gone.
TEST_F(RopeBehaviours, AStillFingerReachesTheRopeOnceTheTappableCoverGoes) {
  ObjectRef cover = CoverTheScreen(stage, "UITapable");
  stage.Step();
  stage.Press({0, -3});
  stage.Step(3);  // held still: the same answer every frame
  EXPECT_FALSE(stage.rope->IsHandOn());
  cover->SetActive(false);
  stage.Step();
  EXPECT_TRUE(stage.rope->IsHandOn());
}

INSTANTIATE_TEST_SUITE_P(Tags, InterfaceOverTheStage,
                         ::testing::Values(TapCase{"Tappable", "UITapable", false},
                                           TapCase{"Untagged", "Untagged", true},
                                           TapCase{"OtherCase", "uitapable", true},
                                           TapCase{"OtherTag", "UITapableImage", true}),
                         rw::test::CaseName());

}  // namespace
}  // namespace rw::game
