// The speech bubble's rocking: its two sides, its pauses and how it stops.
#include <gtest/gtest.h>

#include "game/guidance/fukidashi_controller.hpp"
#include "guidance_fixture.hpp"

namespace rw::game {
namespace {

using test::AngleGap;

struct Bubble : test::GuidanceScene {
  ObjectRef bubble = Make("Bubble");
  ObjectRef pivot = Make("Pivot");
  FukidashiController* rocker = nullptr;
  Bubble() {
    bubble->SetEulerAngles({0, 0, 10});
    rocker = &bubble->AddComponent<FukidashiController>();
    rocker->_centerObj = pivot;
  }
  float PivotZ() const { return pivot->EulerAngles().z; }
};

struct At {
  double time;
  float z;
};

TEST_F(Bubble, RocksBetweenItsOwnAngleMinusAndPlusTheTilt) {
  rocker->SetActiveFukidashi(true);
  EXPECT_EQ(rocker->StartRotate(), (Vec3{0, 0, -20}));
  EXPECT_EQ(rocker->EndRotate(), (Vec3{0, 0, 40}));
  // From the pivot's 0 to -20 in a second, 250 ms rest, 60 degrees to 40 in a second, rest;
  // each step starts a frame after the one before it ends.
  for (const At& a : {At{0.5, -10}, At{1.1, -20}, At{1.2, -20}, At{1.75, 10 - 60 / 60.0f},
                      At{2.35, 40}, At{2.45, 40}, At{3.7, -20}}) {
    RunUntil(a.time);
    EXPECT_LT(AngleGap(PivotZ(), a.z), 1.5f) << "at " << a.time;
  }
  EXPECT_EQ(bubble->EulerAngles().z, 10.0f);  // its own object is not turned
}

TEST_F(Bubble, StoppedInTheFirstTiltFinishesTheCycleAndStaysOnTheEndSide) {
  rocker->SetActiveFukidashi(true);
  RunUntil(0.5);
  rocker->SetActiveFukidashi(false);
  EXPECT_FALSE(rocker->IsRotateFukidashi());
  for (const At& a : {At{1.1, -20}, At{2.35, 40}, At{4, 40}, At{6, 40}}) {
    RunUntil(a.time);
    EXPECT_LT(AngleGap(PivotZ(), a.z), 1.5f) << "at " << a.time;
  }
  EXPECT_EQ(Running(), 0u);
  EXPECT_TRUE(bubble->ActiveSelf());  // stopping never hides it
  EXPECT_TRUE(pivot->ActiveSelf());
}

TEST_F(Bubble, WithoutAPivotOnlyThePausesRemain) {
  rocker->_centerObj = {};
  rocker->SetActiveFukidashi(true);
  RunUntil(0.3);
  rocker->SetActiveFukidashi(false);
  // One cycle of two pauses, nothing turned.
  RunUntil(0.6);
  EXPECT_EQ(Running(), 0u);
  EXPECT_EQ(PivotZ(), 0.0f);
}

}  // namespace
}  // namespace rw::game
