#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/services/services_fixture.hpp"
#include "platform/log/log.hpp"

namespace rw::game {
namespace {

// The services deliver on their own threads whenever they get to it (no lockstep), while
// the main thread shows ads and polls the flags each frame, as the game flow does. Run under
// the tsan preset, this catches any flag or counter that is not safe across threads.
TEST(SdkManagerThreads, FreeRunningServicesAgainstTheFramePolls) {
  log::Capture capture;
  auto settings = test::InstantServices();
  for (auto* ad : {&settings.mediation.interstitial, &settings.mediation.rewarded}) {
    ad->latency = 0.02;
    ad->fill = 0.6;
    ad->displayFailRate = 0.2;
    ad->countdown = 0.05;
  }
  settings.mediation.initDelay = 0.05;
  settings.mediation.banner.refresh = 1;
  test::ServicesFixture f(settings, /*lockstep=*/false);
  f.StartInitialize();

  int interstitials = 0;
  int rewarded = 0;
  const auto began = std::chrono::steady_clock::now();
  while ((interstitials < 20 || rewarded < 20) &&
         std::chrono::steady_clock::now() - began < std::chrono::seconds(60)) {
    f.Step(1);
    if (!f.sdk->IsInitialized()) continue;
    f.sdk->SetActiveBannerVisibility(f.scene.Clock().frameCount % 50 < 25);
    if (!f.sdk->IsShowInterstitial() && f.sdk->IsInterstitialReady()) {
      f.sdk->StartMaxInterstitial();
      ++interstitials;
    }
    if (!f.sdk->IsShowReward() && !f.sdk->IsShowInterstitial()) {
      f.sdk->StartMaxReward();
      if (f.sdk->IsShowReward()) ++rewarded;
    }
    // Leave the service threads room to run between frames.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_GE(interstitials, 20);
  EXPECT_GE(rewarded, 20);
  // Every show ended, by a close or a display failure (frames paced so the threads keep up).
  EXPECT_TRUE(f.RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !f.sdk->IsShowInterstitial() && !f.sdk->IsShowReward();
      },
      5));
}

// Tearing the component down while the callback thread is delivering leaves no handler
// running on a destroyed component.
TEST(SdkManagerThreads, DestroyWhileNotificationsArrive) {
  log::Capture capture;
  auto settings = test::InstantServices();
  settings.mediation.interstitial.fill = 0;  // a steady stream of failures and retries
  settings.mediation.interstitial.latency = 0;
  settings.mediation.banner.refresh = 1;
  for (int round = 0; round < 20; ++round) {
    test::ServicesFixture f(settings, /*lockstep=*/false);
    f.sdk->SetActiveBannerVisibility(true);
    f.StartInitialize();
    f.Step(round % 5 + 1);
    f.scene.Destroy(f.object);
    f.Step(3);
  }
}

}  // namespace
}  // namespace rw::game
