#pragma once

// The test stage with a wrapped rope and a finger dragging the hand to and fro: the frame the
// rope and gimmick benchmarks measure.
//
// The test stage is played through the shared harness. The pins are laid out in a zigzag
// off to the right and wrapped with AddPoint, oldest farthest away; the hand is dragged to
// and fro on the far side of the last pin, in line with the pin before it, so the unwrap
// ray always meets the last pin and nothing unwraps. The pins carry no contact handler:
// their rope segments appear all at once here, and every pin's first touch would wrap it
// again. Frames are 0.02 s long, so each one takes exactly one physics step.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "alloc_counter.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/circle_collider_2d.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "support/stage_harness.hpp"

namespace rw::bench {

inline constexpr float kFrame = rw::FrameLoop::kFixedStep;
inline constexpr float kPinSpacing = 0.8f;
inline constexpr float kFingerStep = 0.02f;  // world units per frame
inline constexpr int kLegFrames = 20;        // frames per drag leg, one way
inline constexpr int kWarmUpFrames = 200;    // covers a whole hand turn with its cool-down

// The log file of a real run, without the disk: lines are formatted and handed over, then
// dropped. Counts the lines that would mean the drag is not the plain one measured here.
class DiscardSink : public rw::log::Sink {
 public:
  void Write(rw::log::Level, std::string_view line) override {
    if (line.starts_with("removePoint num") || line.starts_with("### returnMoveVec")) ++offCourse;
  }
  int offCourse = 0;
};

// The device's vibrator, reduced to answering.
class QuietVibrator : public rw::VibratorBridge {
 public:
  bool SupportsVibration() override { return true; }
  int ReadSdkInt() override { return 26; }
  bool AcquireVibratorService() override { return true; }
  bool FindVibrationEffectClass() override { return true; }
  void Vibrate(int64_t) override {}
  std::optional<Effect> CreateOneShot(int64_t milliseconds, int amplitude) override {
    return Effect{milliseconds, amplitude};
  }
  void Vibrate(const Effect&) override {}
};

class QuietLog {
 public:
  QuietLog() : sink_(std::make_shared<DiscardSink>()) {
    rw::log::SetTerminal(false);
    rw::log::AddSink(sink_);
  }
  ~QuietLog() {
    rw::log::RemoveSink(sink_);
    rw::log::SetTerminal(true);
  }
  int OffCourseLines() const { return sink_->offCourse; }

 private:
  std::shared_ptr<DiscardSink> sink_;
};

inline Vec2 PinPosition(int index, int count) {
  const int fromLast = count - 1 - index;
  return {3.0f + kPinSpacing * static_cast<float>(fromLast), fromLast % 2 == 0 ? 0.0f : 0.5f};
}

// A few interface elements in the shape of the in-game HUD, away from the finger: a bar and
// two buttons along the top, a label at the bottom.
inline void AddHud(rw::Scene& scene) {
  rw::ObjectRef canvas = scene.CreateObject("HUD");
  canvas->AddComponent<rw::Canvas>();
  auto element = [&](const char* name, Vec2 at, Vec2 size, bool tapable) {
    rw::ObjectRef o = scene.CreateObject(name, canvas);
    auto& rect = o->AddComponent<rw::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    o->AddComponent<rw::Image>();
    if (tapable) {
      o->SetTag("UITapable");
      o->AddComponent<rw::Button>();
    }
  };
  element("TopBar", {0, 0}, {540, 90}, false);
  element("SkipButton", {10, 10}, {70, 70}, true);
  element("HintButton", {460, 10}, {70, 70}, true);
  element("LevelLabel", {200, 880}, {140, 60}, false);
}

class WrappedRope {
 public:
  // `furnish` adds to the stage before the warm-up frames.
  explicit WrappedRope(int pins, const std::function<void(rw::test::StageHarness&)>& furnish = {})
      : pins_(pins) {
    if (!stage_.Ok()) return;
    AddHud(stage_.scene);
    rw::ObjectRef inGame = stage_.stage->FindChild("InGame")->Handle();
    for (int k = 0; k < pins; ++k) {
      rw::ObjectRef pin = stage_.scene.CreateObject("BenchPin" + std::to_string(k), inGame);
      pin->SetTag("Pin");
      pin->SetLayer("Placement");
      pin->SetPosition(rw::Vec3(PinPosition(k, pins), 0));
      pin->AddComponent<rw::CircleCollider2D>().SetRadius(0.2f);
      stage_.rope->AddPoint(pin, 100 + k, pin->Name(), pin, {});
    }
    const Vec2 last = PinPosition(pins - 1, pins);
    along_ = (last - PinPosition(pins - 2, pins)).Normalized();
    finger_ = last + along_ * 1.6f;
    stage_.hand->SetPosition(rw::Vec3(finger_, 0));
    stage_.Step();
    stage_.input.InjectMouseDown(stage_.ToScreen(finger_));
    if (furnish) furnish(stage_);
    Frame();
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }

  // The finger moves one step along its leg, then one frame runs.
  void Frame() {
    const float direction = (frame_ / kLegFrames) % 2 == 0 ? 1.0f : -1.0f;
    ++frame_;
    finger_ = finger_ + along_ * (kFingerStep * direction);
    stage_.input.InjectMouseMove(stage_.ToScreen(finger_));
    stage_.loop.Step(kFrame);
  }

  // Empty when the rope still holds every pin and the stage still plays.
  std::string Problem() const {
    if (!stage_.Ok()) return stage_.error;
    if (stage_.rope->PointCount() != static_cast<size_t>(pins_) + 1)
      return "the rope holds " + std::to_string(stage_.rope->PointCount() - 1) + " pins";
    if (stage_.collision->ColliderCount() != static_cast<size_t>(pins_) + 1)
      return "the rope has " + std::to_string(stage_.collision->ColliderCount()) + " colliders";
    if (!stage_.rope->IsHandOn()) return "the hand is not held";
    if (stage_.rope->IsOnCollision || stage_.mark->Flag() != rw::game::HandCollisionKind::None)
      return "the hand touches an obstacle";
    if (quiet_.OffCourseLines() > 0) return "the hand was pulled back or a pin came loose";
    if (stage_.Status() != rw::game::GameStatus::PlayInGame) return "the stage is not in play";
    return {};
  }

  rw::test::StageHarness& Stage() { return stage_; }

 private:
  QuietLog quiet_;
  rw::test::StageHarness stage_{
      ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json", {}, std::make_shared<QuietVibrator>()};
  int pins_;
  Vec2 along_;
  Vec2 finger_;
  int frame_ = 0;
};

// The measured loop: frames with their allocations counted; false (the run marked failed)
// when the stage was off course before or after.
inline bool MeasureFrames(benchmark::State& state, WrappedRope& rope) {
  if (std::string problem = rope.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return false;
  }
  const uint64_t before = AllocationCount();
  for (auto _ : state) rope.Frame();
  const uint64_t allocs = AllocationCount() - before;
  if (std::string problem = rope.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return false;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  return true;
}

}  // namespace rw::bench
