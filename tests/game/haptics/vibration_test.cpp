/*
 * Drives MoveVibrationManager frame by frame against a recording bridge and compares the text of
 * the device calls it leaves. The fixture puts the bridge in place through a scope, Manager() then
 * builds the component and runs the frame that fills in its defaults, and a test calls the
 * triggers and reads DeviceCalls(). Drag distance and the quiet time after a wrap share one
 * manager's state, so the order of calls and frames within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "game/haptics/move_vibration_manager.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "support/named_case.hpp"

namespace rw::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Vibration : ::testing::Test {
  void SetUp() override { Install(26); }
  void Install(int api, bool supports = true) {
    bridge = std::make_shared<RecordingVibratorBridge>(api, supports);
    // The earlier scope ends before the next begins, so a second Install in one test replaces the
    // bridge instead of nesting scopes.
    scope.reset();
    scope.emplace(bridge);
  }
  // The device calls only, without the API-level reads and the one-time set-up.
  std::vector<std::string> DeviceCalls() const {
    std::vector<std::string> out;
    // rfind from position 0 can match only at the start, so this is a prefix test that keeps the
    // recorded order.
    for (auto& c : bridge->Calls())
      if (c.rfind("vibrate", 0) == 0 || c.rfind("createOneShot", 0) == 0) out.push_back(c);
    return out;
  }
  MoveVibrationManager& Manager(float waitMax = 0, int amplitude = 0) {
    ObjectRef o = scene.CreateObject("vibration");
    auto& m = o->AddComponent<MoveVibrationManager>();
    m._waitMaxLength = waitMax;
    m._vibrationAmplitude = amplitude;
    loop.Step(kFrame);  // defaults replace non-positive values before the first frame
    return m;
  }
  static constexpr float kFrame = 1.0f / 60;
  std::shared_ptr<RecordingVibratorBridge> bridge;
  std::optional<VibratorBridgeScope> scope;
  Scene scene;
  // Declared after scene, which it refers to. Teardown runs in reverse, so the scene and its
  // components go while the bridge scope still stands.
  FrameLoop loop{scene};
};

TEST_F(Vibration, DefaultsReplaceNonPositiveValuesOnce) {
  auto& m = Manager(0, 0);
  EXPECT_FLOAT_EQ(m._waitMaxLength, 1.0f);
  EXPECT_FLOAT_EQ(m._pinTroughWaitMaxTime, 1.0f);
  EXPECT_EQ(m.Amplitude(), 40);
  m.DebugSetAmplitude(-1);
  loop.Step(kFrame);
  EXPECT_EQ(m.Amplitude(), -1);  // later debug values reach the device unchanged
}

TEST_F(Vibration, DragTicksOncePerThresholdAndDropsTheRest) {
  auto& m = Manager();
  m.VibrationIfNotInAction(0.6f);
  EXPECT_THAT(DeviceCalls(), IsEmpty());
  // 0.6 + 0.5 = 1.1 passes the threshold of 1. One tick comes out, and the 0.1 left over is
  // dropped, not carried into the next.
  m.VibrationIfNotInAction(0.5f);
  EXPECT_THAT(DeviceCalls(),
              ElementsAre("createOneShot(50, 10)", "vibrate(effect 50 ms, amplitude 10)"));
  EXPECT_FLOAT_EQ(m.WaitLength(), 0.0f);
}

TEST_F(Vibration, AWrapRightAfterTheCountdownsLastStepGetsTheWholeQuietTime) {
  auto& m = Manager();
  auto quietFrames = [&] {
    int frames = 0;
    // The bound of 1000 frames makes a countdown that never ends fail the test instead of hanging
    // it.
    for (; m.PinWait() > 0 && frames < 1000; ++frames) loop.Step(kFrame);
    return frames;
  };
  m.ThroughPin();
  const int full = quietFrames();
  EXPECT_GE(full, 59);
  // The countdown has just reached 0 and waits for its next frame: one countdown still.
  m.ThroughPin();
  EXPECT_EQ(scene.Tasks().Count(), 1u);
  EXPECT_GE(quietFrames(), full - 1);  // two countdowns would halve it
  loop.Step(kFrame);
  EXPECT_EQ(scene.Tasks().Count(), 0u);
}

TEST_F(Vibration, WrapSilencesDragUntilTheQuietTimeHasPassedAndRestarts) {
  auto& m = Manager();
  // Half a second is about 30 frames. The restart after 20 frames must still silence frame 45,
  // which the first countdown alone would not, and be over by frame 55.
  m._pinTroughWaitMaxTime = 0.5f;
  m.ThroughPin();
  for (int i = 0; i < 20; ++i) loop.Step(kFrame);
  m.VibrationIfNotInAction(5.0f);
  EXPECT_THAT(DeviceCalls(), IsEmpty());
  EXPECT_FLOAT_EQ(m.WaitLength(), 0.0f);
  m.ThroughPin();  // restarts the full quiet time; still one countdown
  EXPECT_EQ(scene.Tasks().Count(), 1u);
  for (int i = 0; i < 25; ++i) loop.Step(kFrame);
  m.VibrationIfNotInAction(5.0f);
  EXPECT_THAT(DeviceCalls(), IsEmpty());
  for (int i = 0; i < 10; ++i) loop.Step(kFrame);
  EXPECT_LE(m.PinWait(), 0.0f);
  m.VibrationIfNotInAction(5.0f);
  EXPECT_EQ(DeviceCalls().size(), 2u);
}

struct DeviceCase : rw::test::NamedCase {
  int api;
  bool supports;
  int goalMs;
  std::vector<std::string> calls;
};

class VibrationDevices : public Vibration, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(VibrationDevices, GoalImageVibration) {
  const DeviceCase& c = GetParam();
  Install(c.api, c.supports);
  // Both arguments are positive, so the first frame leaves them alone and an amplitude of 200 can
  // be told from the default effect's 10.
  auto& m = Manager(1, 200);
  m._vibrationIfGoalImgChangedMilSec = c.goalMs;
  m.VibrationIfGoalImgChanged();
  EXPECT_EQ(DeviceCalls(), c.calls);
  // Android has VibrationEffect only from API 26, so the whole record is searched here, set-up
  // included.
  if (c.api < 26) {
    for (auto& call : bridge->Calls()) EXPECT_EQ(call.find("VibrationEffect"), std::string::npos);
  }
}

// A goal time of 0 falls back to the default effect and ignores the 200; API 25 passes on the
// duration alone.
INSTANTIATE_TEST_SUITE_P(
    Devices, VibrationDevices,
    ::testing::Values(DeviceCase{"Api26Timed",
                                 26,
                                 true,
                                 30,
                                 {"createOneShot(30, 200)",
                                  "vibrate(effect 30 ms, amplitude 200)"}},
                      DeviceCase{"Api26Default",
                                 26,
                                 true,
                                 0,
                                 {"createOneShot(50, 10)", "vibrate(effect 50 ms, amplitude 10)"}},
                      DeviceCase{"Api25DurationOnly", 25, true, 30, {"vibrate(30)"}},
                      DeviceCase{"NoVibrator", 26, false, 30, {}}),
    rw::test::CaseName());

}  // namespace
}  // namespace rw::game
