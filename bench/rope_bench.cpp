// One stage frame while the finger drags the hand, with 2, 20 and 200 wrapped pins: the
// mouse stand-in and the input controller, the rope path with its unwrap check, the rope
// line, the rope colliders and one physics step with its contacts (see wrapped_rope.hpp).
#include <benchmark/benchmark.h>

#include "wrapped_rope.hpp"

namespace {

using rw::bench::WrappedRope;

void BM_RopeFrame(benchmark::State& state) {
  WrappedRope rope(static_cast<int>(state.range(0)));
  rw::bench::MeasureFrames(state, rope);
}
BENCHMARK(BM_RopeFrame)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
