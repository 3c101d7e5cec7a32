// What SVG art costs: drawing a picture at a new size (a zooming camera, a resized window)
// and finding one already drawn (every other frame).
#include <benchmark/benchmark.h>

#include "platform/render/image_cache.hpp"

namespace rw {
namespace {

const std::filesystem::path kAssets = ROPEWRAP_SOURCE_DIR "/assets";

// A new size every iteration: the cost the first frame at a size pays.
void BM_SvgDrawAtNewSize(benchmark::State& state, const char* picture, float pixels) {
  ImageCache images(kAssets);
  float grow = 0;
  for (auto _ : state) {
    // Past one size step each time, so nothing is found in the cache.
    grow += pixels * 0.05f;
    if (grow > pixels) grow = 0;
    benchmark::DoNotOptimize(images.GetSized(picture, pixels + grow, pixels + grow));
  }
}
BENCHMARK_CAPTURE(BM_SvgDrawAtNewSize, pin_44px, "art/pin.svg", 44.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SvgDrawAtNewSize, panel_460px, "art/panel_frame.svg", 460.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SvgDrawAtNewSize, background_540px, "art/background.svg", 540.0f)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SvgDrawAtNewSize, title_logo_540px, "art/title_logo.svg", 540.0f)
    ->Unit(benchmark::kMicrosecond);

void BM_SvgFoundAtItsSize(benchmark::State& state) {
  ImageCache images(kAssets);
  images.GetSized("art/pin.svg", 44, 44);
  for (auto _ : state) benchmark::DoNotOptimize(images.GetSized("art/pin.svg", 44, 44));
}
BENCHMARK(BM_SvgFoundAtItsSize);

}  // namespace
}  // namespace rw
