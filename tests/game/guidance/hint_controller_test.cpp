// The tutorial hand on its line: where it is when, and how it stops.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/guidance/hint_controller.hpp"
#include "guidance_fixture.hpp"

namespace rw::game {
namespace {

struct Hint : test::GuidanceScene {
  ObjectRef lineObject = Make("HintLine");
  ObjectRef handObject = Make("HintHand", {5, 5, 0});
  HintController* hint = nullptr;

  void Build(std::vector<Vec3> points) {
    auto& line = lineObject->AddComponent<LineRenderer>();
    line.SetPositions(std::move(points));
    auto& sprite = handObject->AddComponent<SpriteRenderer>();
    hint = &Make("Hint")->AddComponent<HintController>();
    hint->_hintLineRenderer = &line;
    hint->_handSprite = &sprite;
  }
  Vec3 HandAt() const { return handObject->Position(); }
  // Game time at which the hand is first seen at `p` after a frame, stepping no further than
  // `limit`. A hand placed where a move begins has left by a frame's worth when it is seen.
  double FirstAt(Vec3 p, double limit, float near = 1e-4f) {
    while (scene.Time() < limit) {
      Step();
      if (Distance(HandAt(), p) < near) return scene.Time();
    }
    return -1;
  }
};

TEST_F(Hint, ThreePointsTakeSpeedOverTheDistanceFromThePlacedPoint) {
  const Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{1, 2, 0};
  Build({p0, p1, p2});
  hint->Initialize();
  EXPECT_FALSE(handObject->ActiveSelf());
  hint->EnableTutorial(2);
  EXPECT_TRUE(hint->IsMoveHand());
  EXPECT_TRUE(handObject->ActiveSelf());
  EXPECT_EQ(HandAt(), p0);  // placed at once

  const double tick = frame * 1.5;
  RunUntil(1);
  EXPECT_NEAR(HandAt().x, 0.5f, 0.02f);  // linear
  const double atP1 = FirstAt(p1, 3);
  EXPECT_NEAR(atP1, 2.0, tick);
  // From P1 to P2 in 2 / |P2 - P0| seconds, although it travels |P2 - P1|.
  const double atP2 = FirstAt(p2, 4);
  EXPECT_NEAR(atP2 - atP1, 2 / std::sqrt(5.0), 2 * tick);
  const double again = FirstAt(p0, 5, 0.01f);
  EXPECT_NEAR(again - atP2, 0.5, 2 * tick);
  EXPECT_TRUE(handObject->ActiveSelf());
  // The next pass is timed the same way.
  EXPECT_NEAR(FirstAt(p1, 8) - again, 2.0, 2 * tick);
}

TEST_F(Hint, AOnePointLinePlacesTheHandEveryPassUntilDisabled) {
  Build({{1, 1, 0}});
  hint->EnableTutorial(3);
  EXPECT_EQ(HandAt(), (Vec3{1, 1, 0}));
  handObject->SetPosition({4, 4, 0});
  RunUntil(0.55);
  EXPECT_EQ(HandAt(), (Vec3{1, 1, 0}));
  hint->DisableTutorial();
  EXPECT_FALSE(handObject->ActiveSelf());
  RunUntil(1.2);
  EXPECT_FALSE(handObject->ActiveSelf());
  EXPECT_EQ(Running(), 0u);
}

TEST_F(Hint, DisableDuringAMoveHidesTheHandAndTheRunEndsAfterTheMoveAndItsPause) {
  Build({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  hint->EnableTutorial(2);
  RunUntil(1);
  hint->DisableTutorial();
  EXPECT_FALSE(hint->IsMoveHand());
  EXPECT_FALSE(handObject->ActiveSelf());
  RunUntil(2.4);
  EXPECT_EQ(scene.Tasks().Count(), 1u);
  EXPECT_EQ(HandAt(), (Vec3{1, 0, 0}));  // the move ran to its end on the hidden hand
  RunUntil(2.6);
  EXPECT_EQ(scene.Tasks().Count(), 0u);
  EXPECT_FALSE(handObject->ActiveSelf());
}

TEST_F(Hint, APointAtTheSameSpotAsThePlacedOneTakesNoTime) {
  Build({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  hint->EnableTutorial(1);
  // Placed at the first point and, in the same call, at the second: the move to the third
  // has begun.
  EXPECT_EQ(scene.Tweens().ActiveCount(), 1u);
  EXPECT_NEAR(FirstAt({1, 0, 0}, 2), 1.0, frame * 1.5);
}

TEST_F(Hint, NothingToTraceEndsTheRunWithoutTouchingTheHand) {
  struct Case {
    std::vector<Vec3> points;
    float speed;
  };
  for (const Case& c :
       {Case{{}, 2}, Case{{{1, 0, 0}, {2, 0, 0}}, 0}, Case{{{1, 0, 0}, {2, 0, 0}}, -1}}) {
    Build(c.points);
    hint->SetActiveHintLine(true);
    hint->EnableTutorial(c.speed);
    EXPECT_FALSE(hint->IsMoveHand());
    EXPECT_TRUE(handObject->ActiveSelf());
    EXPECT_EQ(HandAt(), (Vec3{5, 5, 0}));
    EXPECT_EQ(Running(), 0u);
  }
}

TEST_F(Hint, TheHintGrantedShowsTheLineAndLeavesTheHandHidden) {
  Build({{0, 0, 0}, {1, 0, 0}});
  lineObject->SetActive(false);
  hint->SetActiveHintLine(true);
  hint->DisableTutorial();
  EXPECT_TRUE(lineObject->ActiveSelf());
  EXPECT_FALSE(handObject->ActiveSelf());
  hint->SetActiveHintLine(false);
  EXPECT_FALSE(lineObject->ActiveSelf());
}

TEST_F(Hint, AHandHiddenBySomeoneElseIsPlacedAgainAtTheNextPoint) {
  Build({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  hint->EnableTutorial(1);
  RunUntil(0.5);
  hint->SetActiveHintLine(false);
  // The move to (1, 0) ends hidden; the next point places the hand, and the moves after are
  // measured from there.
  EXPECT_GT(FirstAt({3, 0, 0}, 1.5), 0);
  EXPECT_TRUE(handObject->ActiveSelf());
  EXPECT_TRUE(hint->IsMoveHand());
}

TEST_F(Hint, ALineDrawnInItsOwnSpaceIsTracedInTheWorld) {
  lineObject->SetPosition({10, 0, 0});
  Build({{0, 0, 0}, {0, 1, 0}});
  lineObject->GetComponent<LineRenderer>()->SetUseWorldSpace(false);
  hint->EnableTutorial(1);
  EXPECT_EQ(HandAt(), (Vec3{10, 0, 0}));
  EXPECT_GT(FirstAt({10, 1, 0}, 1.5), 0);
}

}  // namespace
}  // namespace rw::game
