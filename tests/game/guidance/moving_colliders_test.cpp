// Moving gimmicks carry their colliders: the rope wraps a pin that slides into it, and a
// wall that has slid stops the hand where it now stands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/rope/hand_collision_kind.hpp"
#include "platform/log/log.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using rw::test::StageHarness;

struct MovingColliders : ::testing::Test {
  log::Capture capture;
  StageHarness stage;
  void SetUp() override { ASSERT_TRUE(stage.Ok()) << stage.error; }
  SceneObject* Find(const char* name) {
    return stage.stage->FindPath(std::string("InGame/") + name);
  }
  PositionMoveGimmick& Slide(const char* name, Vec3 to, float seconds) {
    auto& move = Find(name)->AddComponent<PositionMoveGimmick>();
    move._endPos = to;
    move._moveDuration = seconds;
    move.StartOneMove();
    return move;
  }
};

TEST_F(MovingColliders, APinSlidingIntoTheStillRopeIsWrappedAndTheRopeFollowsIt) {
  stage.Press({0, -3});
  stage.DragTo({0, 0.2f}, 30);
  ASSERT_THAT(stage.rope->HookablePinNameList(), ::testing::ElementsAre("StartPoint"));
  // PinA crosses the rope's line x = 0 at y = -1 on its way to the right.
  Slide("PinA", {1, -1, 0}, 0.5f);
  stage.Step(40);
  EXPECT_THAT(stage.rope->HookablePinNameList(), ::testing::ElementsAre("StartPoint", "PinA"));
  // The drawn rope takes the new path at the finger's next move, and bends round the pin
  // where the pin now is.
  EXPECT_EQ(stage.line->Positions().size(), 2u);
  stage.DragTo({0, 0.25f}, 2);
  const std::vector<Vec3>& drawn = stage.line->Positions();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[1].x, 1, 1e-4f);
  EXPECT_NEAR(drawn[1].y, -1, 1e-4f);
}

TEST_F(MovingColliders, AWallThatSlidCloserStopsTheHandAtItsNewFace) {
  // The wall's left face goes from x = 1.9 to 0.9.
  Slide("Wall", {1.2f, -3, 0}, 0.3f);
  stage.Step(30);
  stage.Press({0, -3});
  stage.DragTo({3.5f, -3}, 60);
  EXPECT_NE(stage.mark->Flag() & HandCollisionKind::Right, HandCollisionKind::None);
  EXPECT_LT(stage.HandPosition().x, 0.65f);
  EXPECT_GT(stage.HandPosition().x, 0.3f);
}

TEST_F(MovingColliders, AWallSlidingAwayLetsTheHandFollowIt) {
  // The finger stays on the screen (x within about +-2.8): touches are clamped to the view.
  stage.Press({-2.5f, -3});
  stage.DragTo({1.0f, -3}, 60);
  ASSERT_LT(stage.HandPosition().x, 1.65f);
  Slide("Wall", {4.2f, -3, 0}, 0.5f);
  stage.Step(40);
  // The hand moves by the finger's travel: 1.5 more units, past where the face was.
  stage.DragTo({2.5f, -3}, 20);
  EXPECT_GT(stage.HandPosition().x, 2.3f);
}

// The wind-back after a clear carries each wrapped object back along the rope, while its own
// motion goes on moving it: each leg still ends, and the success panel comes.
TEST_F(MovingColliders, TheRopeWindsBackOverAWrappedPinThatKeepsMoving) {
  for (const bool orbit : {false, true}) {
    SCOPED_TRACE(orbit ? "orbiting" : "sliding");
    StageHarness play;
    ASSERT_TRUE(play.Ok()) << play.error;
    play.Press({0, -3});
    play.DragTo({2.4f, 0}, 40);
    play.DragTo({1.5f, 3.8f}, 60);
    ASSERT_THAT(play.rope->HookablePinNameList(), ::testing::ElementsAre("StartPoint", "PinB"));
    SceneObject* pin = play.stage->FindPath("InGame/PinB");
    if (orbit) {
      auto& g = play.stage->FindPath("InGame")->AddComponent<RotateAroundGimmick>();
      g._target = pin->Handle();
      g._width = 1.5f;
      g._height = 1.5f;
    } else {
      auto& move = pin->AddComponent<PositionMoveGimmick>();
      move._endPos = {0.4f, 1, 0};
      move.StartMove();
    }
    play.Release();
    ASSERT_EQ(play.Status(), GameStatus::ResultSuccess);
    play.Step(240);
    EXPECT_EQ(play.line->GetPointArrayLength(), 1);
    EXPECT_NEAR(Distance(play.HandPosition(), Vec2{0, -4}), 0, 0.06f);
    play.Step(120);
    EXPECT_TRUE(play.stage->FindChild("Success")->ActiveSelf());
  }
}

}  // namespace
}  // namespace rw::game
