#include <gtest/gtest.h>

#include "game/services/services_fixture.hpp"
#include "platform/log/log.hpp"
#include "service_keys.hpp"

namespace rw::game {
namespace {

// A whole start-up, with ads loaded and shown, a failed load and the banner, writes none of
// the build's service keys or ad unit identifiers to the log.
TEST(ServiceSecrets, NeverReachTheLog) {
  log::Capture capture;
  auto settings = test::InstantServices();
  settings.mediation.banner.fill = 0;  // a failure line too
  test::ServicesFixture f(settings);
  f.Initialize();
  f.sdk->SetActiveBannerVisibility(true);
  f.sdk->StartMaxInterstitial();
  f.RunUntil([&] { return !f.sdk->IsShowInterstitial(); }, 5);
  f.sdk->StartMaxReward();
  f.RunUntil([&] { return !f.sdk->IsShowReward(); }, 5);
  f.lifecycle.SetForeground(false);
  f.lifecycle.SetForeground(true);
  f.Step(2);

  const auto lines = capture.Texts();
  ASSERT_GT(lines.size(), 10u);
  for (std::string_view secret : {service_keys::kAttributionSdkKey, service_keys::kMediationSdkKey,
                                  service_keys::kInterstitialAdUnitId,
                                  service_keys::kBannerAdUnitId, service_keys::kRewardedAdUnitId}) {
    ASSERT_FALSE(secret.empty());
    for (const auto& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // The analytics file names ad units (the impression event's "ad_unit_name"), never a key.
  const std::string events = f.dir.Read("events.jsonl");
  EXPECT_EQ(events.find(service_keys::kAttributionSdkKey), std::string::npos);
  EXPECT_EQ(events.find(service_keys::kMediationSdkKey), std::string::npos);
}

}  // namespace
}  // namespace rw::game
