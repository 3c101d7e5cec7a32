#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/services/sdk_manager.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/services/local/local_services.hpp"

namespace {

std::filesystem::path BenchEvents() {
  return std::filesystem::temp_directory_path() / "ropewrap-bench-events.jsonl";
}

// What the lockstep barrier adds to every frame when no service has anything due.
void BM_LocalServicesIdleFrame(benchmark::State& state) {
  rw::Scene scene;
  rw::LocalServices services(scene, rw::LocalServiceSettings{}, BenchEvents());
  double now = 0;
  for (auto _ : state) {
    scene.BeginFrame(1.0f / 60);
    services.BeginFrame();
    now += 1.0 / 60;
  }
  benchmark::DoNotOptimize(now);
}
BENCHMARK(BM_LocalServicesIdleFrame);

// A frame in which one notification crosses to the callback thread and back (a load answered).
void BM_LocalServicesFrameWithANotification(benchmark::State& state) {
  rw::Scene scene;
  rw::LocalServiceSettings settings;
  settings.mediation.initDelay = 0;
  settings.mediation.interstitial.latency = 0;
  settings.mediation.interstitial.fill = 0;  // every load fails, so each one is answered
  rw::LocalServices services(scene, settings, BenchEvents());
  services.Ads().SetSdkKey("bench");
  services.Ads().InitializeSdk();
  scene.BeginFrame(1.0f / 60);
  services.BeginFrame();
  for (auto _ : state) {
    services.Ads().LoadInterstitial("unit");
    scene.BeginFrame(1.0f / 60);
    services.BeginFrame();
  }
}
BENCHMARK(BM_LocalServicesFrameWithANotification);

// One stage event through the facade to events.jsonl.
void BM_SdkManagerStageStartEvent(benchmark::State& state) {
  std::filesystem::remove(BenchEvents());
  rw::Scene scene;
  rw::LocalServices services(scene, rw::LocalServiceSettings{}, BenchEvents());
  auto& sdk = scene.CreateObject("SdkManager")->AddComponent<rw::game::SdkManager>();
  int level = 1;
  for (auto _ : state) sdk.SendEventStageStart(level++);
  std::filesystem::remove(BenchEvents());
}
BENCHMARK(BM_SdkManagerStageStartEvent);

}  // namespace
