// The gimmick demo stage loads and every gimmick in it moves; its switch opens the gate.
#include <gtest/gtest.h>

#include "platform/log/log.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

// Loads the demo stage, compares poses before and after 60 frames, then drags the rope's hand onto
// the switch and follows the gate until it has finished opening.
TEST(GimmickDemo, EveryGimmickMovesAndTheSwitchOpensTheGate) {
  log::Capture capture;
  rw::test::StageHarness stage(ROPEWRAP_SOURCE_DIR "/assets/demo/gimmicks.json");
  ASSERT_TRUE(stage.Ok()) << stage.error;
  auto find = [&](const char* path) { return stage.stage->FindPath(path)->Handle(); };
  const char* movers[] = {"InGame/SliderPin", "InGame/OrbitPin", "InGame/Fish", "InGame/Firefly"};
  std::vector<Vec3> before;
  for (const char* m : movers) before.push_back(find(m)->Position());
  // The swing is judged by its angle, since its motion is a turn and its position need not change.
  const float swing = find("InGame/Swing")->EulerAngles().z;
  stage.Step(60);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_NE(find(movers[i])->Position(), before[i]) << movers[i];
  EXPECT_NE(find("InGame/Swing")->EulerAngles().z, swing);
  // The blinker still shows its first look after 60 frames and has swapped by 120, so the step
  // counts here must stay on either side of the swap.
  EXPECT_TRUE(find("InGame/Blinker/BlinkFail")->ActiveSelf());
  stage.Step(60);  // past the first switch at 1.5 s
  EXPECT_FALSE(find("InGame/Blinker/BlinkFail")->ActiveSelf());
  EXPECT_TRUE(find("InGame/Blinker/BlinkSafe")->ActiveSelf());

  stage.Press({0, -3.3f});
  stage.DragTo({1.65f, -3.4f}, 30);
  EXPECT_FALSE(find("InGame/GateClosed")->ActiveSelf());
  // The switch shows this second gate object in place of the closed one; its slide then needs the
  // 60 frames below to reach x = -2.3.
  ObjectRef gate = find("InGame/GateOpening");
  ASSERT_TRUE(gate->ActiveSelf());
  stage.Step(60);
  EXPECT_NEAR(gate->Position().x, -2.3f, 1e-3f);
}

}  // namespace
}  // namespace rw::game
