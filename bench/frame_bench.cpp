// One frame with 10,000 waiting frame tasks and 10,000 running tweens.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "platform/tasks/task.hpp"
#include "platform/tween/tween.hpp"

namespace {

// Sets up a scene with 10,000 waiting tasks, 10,000 tweens or both, then times how long one frame
// takes to process them. The first two benchmarks call the task and tween systems directly, while
// the last steps both through the frame loop. Allocations are counted around the timed loop and
// averaged per iteration.
constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60;

rw::Task<> WaitLong(int ms) {
  co_await rw::Delay(ms);
}

// The coroutine keeps a reference, not a copy, so the caller's bool must outlive every resume of
// the task.
rw::Task<> WaitFlag(const bool& flag) {
  co_await rw::WaitUntil([&] { return flag; });
}

// Tasks tied to their own objects' tokens, as stage tasks are.
void AddWaitingTasks(rw::Scene& scene, const bool& flag) {
  for (int i = 0; i < kCount; ++i) {
    rw::ObjectRef owner = scene.CreateObject("owner");
    // Half the tasks wait on a delay of about 28 hours and half poll a flag that stays false, so
    // the load does not shrink while it is measured.
    if (i % 2)
      scene.Tasks().Start(WaitLong(100000000), owner->GetDestroyToken());
    else
      scene.Tasks().Start(WaitFlag(flag), owner->GetDestroyToken());
  }
}

void AddTweens(rw::Scene& scene) {
  for (int i = 0; i < kCount; ++i) {
    rw::ObjectRef o = scene.CreateObject("tweened");
    // Without the looping, these one-second tweens would end after about 60 frames and later
    // iterations would time nothing.
    scene.Tweens().Move(o, {1, 1, 0}, 1.0f).SetLoops(-1, rw::LoopType::Yoyo);
  }
}

void Report(benchmark::State& state, uint64_t allocs) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_WaitingTasks(benchmark::State& state) {
  rw::Scene scene;
  bool flag = false;
  AddWaitingTasks(scene, flag);
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) scene.Tasks().ResumeFrame();
  Report(state, rw::bench::AllocationCount() - before);
  // The inverted rate is elapsed time divided by tasks processed: a 50 us frame over 10,000 tasks
  // shows as 5n.
  state.counters["ns_per_task"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingTasks)->Unit(benchmark::kMicrosecond);

void BM_RunningTweens(benchmark::State& state) {
  rw::Scene scene;
  AddTweens(scene);
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) scene.Tweens().Advance(kFrame);
  Report(state, rw::bench::AllocationCount() - before);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunningTweens)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame(benchmark::State& state) {
  rw::Scene scene;
  rw::FrameLoop loop(scene);
  bool flag = false;
  AddWaitingTasks(scene, flag);
  AddTweens(scene);
  loop.Step(kFrame);  // warm up the reused buffers
  // Read after the setup and the warm-up step, so neither adds to the per-frame figure.
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) loop.Step(kFrame);
  Report(state, rw::bench::AllocationCount() - before);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
