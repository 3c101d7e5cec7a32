// The five gimmick kinds, each as a table of times and what the object shows then.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "game/guidance/blink_object_controller.hpp"
#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/guidance/rotate_around_test.hpp"
#include "game/guidance/rotation_move.hpp"
#include "guidance_fixture.hpp"

namespace rw::game {
namespace {

using test::AngleGap;

// An exact frame step: every leg end lands on a frame. Start steps (and the tweens they
// begin) run in the first frame, so after frame k a tween has run k steps.
constexpr float kEighth = 0.125f;

float OutQuad(float p) {
  return p * (2 - p);
}

struct Sample {
  int frame;  // frames stepped so far
  float x;
  float scaleSign;
};

struct Gimmicks : test::GuidanceScene {
  Gimmicks() { frame = kEighth; }
  ObjectRef mover = Make("Mover");
  PositionMoveGimmick& Mover(Vec3 start, Vec3 end, float duration) {
    auto& g = mover->AddComponent<PositionMoveGimmick>();
    g._startPos = start;
    g._endPos = end;
    g._moveDuration = duration;
    return g;
  }
  void ExpectSamples(std::initializer_list<Sample> samples) {
    int stepped = 0;
    for (const Sample& s : samples) {
      Step(s.frame - stepped);
      stepped = s.frame;
      EXPECT_NEAR(mover->Position().x, s.x, 1e-4f) << "after frame " << s.frame;
      EXPECT_EQ(std::signbit(mover->LocalScale().x), s.scaleSign < 0) << "after frame " << s.frame;
      EXPECT_EQ(mover->Position().y, 0.0f);
    }
  }
};

TEST_F(Gimmicks, StartMoveGoesThereAndBackForEverWithADurationOfOneForZero) {
  auto& g = Mover({-2, 0, 0}, {2, 0, 0}, 0);
  g.isMoveFromStart = true;
  g.isTurn = false;
  ExpectSamples({{4, 2 * OutQuad(0.5f), 1},
                 {8, 2, 1},
                 {12, 2 * OutQuad(0.5f), 1},  // the return leg is the forward leg backwards
                 {16, 0, 1},
                 {24, 2, 1},
                 {32, 0, 1}});
  EXPECT_EQ(g._moveDuration, 1.0f);
}

TEST_F(Gimmicks, OneLegOnlyWhenOneMoveIsSetEvenWithTurnAndNeverAMirror) {
  auto& g = Mover({-2, 0, 0}, {2, 0, 0}, 1);
  g._isOneMove = true;
  g.isTurn = true;
  g.StartMove();
  ExpectSamples({{4, 2 * OutQuad(0.5f), 1}, {8, 2, 1}, {40, 2, 1}});
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

TEST_F(Gimmicks, TurningLegsMirrorAtEachEndSoEachCycleEndsWithItsOwnScaleSign) {
  auto& g = Mover({-2, 0, 0}, {2, 0, 0}, -3);
  g.isMoveFromStart = true;
  g.isTurn = true;
  // The first leg starts where the object was authored (0); the mirror comes the frame after
  // a leg ends, the next leg in the same frame, and one frame rests after each cycle.
  ExpectSamples({{4, 2 * OutQuad(0.5f), 1},
                 {8, 2, 1},
                 {9, 2 - 4 * OutQuad(kEighth), -1},
                 {16, -2, -1},
                 {17, -2, 1},
                 {18, -2 + 4 * OutQuad(kEighth), 1},
                 {25, 2, 1},
                 {26, 2 - 4 * OutQuad(kEighth), -1},
                 {33, -2, -1},
                 {34, -2, 1}});
  EXPECT_EQ(g._moveDuration, 1.0f);
}

TEST_F(Gimmicks, AMirroredObjectKeepsItsSignAfterEveryCycle) {
  mover->SetLocalScale({-1.5f, 1, 1});
  auto& g = Mover({-2, 0, 0}, {2, 0, 0}, 1);
  g.StartMoveAndTurn();
  Step(8 + 9 + 1);  // one full cycle and its rest
  EXPECT_EQ(mover->LocalScale().x, -1.5f);
}

TEST_F(Gimmicks, TheSwingTurnsToTheEndThenBackForEver) {
  auto& r = mover->AddComponent<RotationMove>();
  r._startRotation = {0, 0, -30};
  r._endRotation = {0, 0, 30};
  r._duration = 0;
  r._isMoveFromStart = true;
  struct At {
    int frame;
    float z;
  };
  int stepped = 0;
  for (const At& a :
       {At{4, 30 * OutQuad(0.5f)}, At{8, 30}, At{16, -30}, At{17, -30}, At{25, 30}, At{33, -30}}) {
    Step(a.frame - stepped);
    stepped = a.frame;
    EXPECT_LT(AngleGap(mover->EulerAngles().z, a.z), 1e-3f) << "after frame " << a.frame;
  }
  EXPECT_EQ(r._duration, 1.0f);
}

TEST_F(Gimmicks, ASwingThatDoesNotStartByItselfDoesNothing) {
  auto& r = mover->AddComponent<RotationMove>();
  r._endRotation = {0, 0, 90};
  r._duration = -1;
  Step(20);
  EXPECT_EQ(mover->EulerAngles().z, 0.0f);
  EXPECT_EQ(r._duration, 1.0f);
  EXPECT_EQ(Running(), 0u);
}

struct Orbits : test::GuidanceScene {
  // Forty frames a quarter turn (the ellipse takes pi seconds).
  Orbits() { frame = static_cast<float>(std::numbers::pi / 4 / 10); }
  ObjectRef target = Make("Target", {7, 7, 5});
};

TEST_F(Orbits, TheEllipseAtQuarterPeriodsFacingItsDirectionOfTravel) {
  auto& g = Make("Orbit")->AddComponent<RotateAroundGimmick>();
  g._target = target;
  target->SetLocalScale({2, 1, 1});
  struct At {
    int frame;
    Vec2 position;
    float scaleX;
  };
  int stepped = 0;
  for (const At& a : {At{10, {3, 0}, 2}, At{20, {0, -2}, -2}, At{30, {-3, 0}, -2},
                      At{40, {0, 2}, 2}, At{50, {3, 0}, 2}}) {
    Step(a.frame - stepped);
    stepped = a.frame;
    EXPECT_NEAR(target->Position().x, a.position.x, 1e-3f) << "after frame " << a.frame;
    EXPECT_NEAR(target->Position().y, a.position.y, 1e-3f) << "after frame " << a.frame;
    EXPECT_EQ(target->Position().z, 5.0f);
    EXPECT_EQ(target->LocalScale().x, a.scaleX) << "after frame " << a.frame;
    EXPECT_EQ(g.LatestPos(), target->Position());
  }
}

TEST_F(Orbits, AtTimeZeroOnTopAndAnUnchangedXFacesLeft) {
  auto& g = Make("Orbit")->AddComponent<RotateAroundGimmick>();
  g._target = target;
  g.Update();  // t = 0, before any frame: x is 0, as the stored last position
  EXPECT_NEAR(target->Position().x, 0, 1e-6f);
  EXPECT_NEAR(target->Position().y, 2, 1e-6f);
  EXPECT_EQ(target->LocalScale().x, -1.0f);
  g._width = 0;  // x never changes again
  Step(12);
  EXPECT_EQ(target->LocalScale().x, -1.0f);
}

TEST_F(Orbits, TheFixedEllipseLeavesTheScaleAlone) {
  auto& g = Make("Orbit")->AddComponent<RotateAroundTest>();
  g._target = target;
  target->SetLocalScale({-1, 1, 1});
  Step(10);
  EXPECT_NEAR(target->Position().x, 4, 1e-3f);
  EXPECT_NEAR(target->Position().y, 0, 1e-3f);
  EXPECT_EQ(target->Position().z, 5.0f);
  Step(10);
  EXPECT_NEAR(target->Position().x, 0, 1e-3f);
  EXPECT_NEAR(target->Position().y, -2, 1e-3f);
  EXPECT_EQ(target->LocalScale().x, -1.0f);
}

TEST_F(Orbits, AnInactiveOrbitMovesNothing) {
  ObjectRef orbit = Make("Orbit");
  orbit->AddComponent<RotateAroundGimmick>()._target = target;
  orbit->SetActive(false);
  Step(10);
  EXPECT_EQ(target->Position(), (Vec3{7, 7, 5}));
}

struct Blinks : test::GuidanceScene {
  Blinks() { frame = kEighth; }
  ObjectRef one = Make("One");
  ObjectRef two = Make("Two");
  BlinkObjectController& Blink(int duration, int startWait) {
    auto& b = Make("Blink")->AddComponent<BlinkObjectController>();
    b._object1 = one;
    b._object2 = two;
    b._durationMilSec = duration;
    b._startWaitMilSec = startWait;
    return b;
  }
};

TEST_F(Blinks, FirstSwitchAfterWaitPlusDurationThenEachShownDurationPlusAFrame) {
  two->SetActive(true);
  one->SetActive(false);
  auto& b = Blink(250, 500);
  // Frame 1 is the start step (t = 0.125): the first switch is due at 0.875, frame 7.
  std::string shown;
  for (int i = 1; i <= 15; ++i) {
    Step();
    ASSERT_NE(one->ActiveSelf(), two->ActiveSelf());
    EXPECT_EQ(b.IsObject1Active(), one->ActiveSelf());
    shown += one->ActiveSelf() ? '1' : '2';
  }
  EXPECT_EQ(shown, "111111222111222");
}

TEST_F(Blinks, NonPositiveTimesAreReplacedAndTheObjectsSwitchEveryOtherFrame) {
  frame = 1.0f / 60;
  auto& b = Blink(0, -5);
  std::string shown;
  for (int i = 1; i <= 9; ++i) {
    Step();
    shown += one->ActiveSelf() ? '1' : '2';
  }
  EXPECT_EQ(b._durationMilSec, 1);
  EXPECT_EQ(b._startWaitMilSec, 0);
  EXPECT_EQ(shown, "122112211");
}

}  // namespace
}  // namespace rw::game
