/*
 * Drives the ad side of SdkManager through the local services and the headless presenter, one
 * frame at a time. A test picks fill and failure settings, runs the start-up, which also makes the
 * first loads, then starts a show or a wait and steps frames until a flag changes. Notifications
 * arrive while frames run, so a result is read after a step and not straight after the call that
 * caused it. Outcomes are judged by the flags, the retry counter, the presenter, the log and the
 * events file.
 */
#include <gtest/gtest.h>

#include "game/services/services_fixture.hpp"
#include "platform/log/log.hpp"

namespace rw::game {
namespace {

using test::InstantServices;
using test::ServicesFixture;

constexpr const char* kInterstitialLoadFailed = "Interstitial failed to load with error code: ";

// Game times at which the n-th line containing `text` first appeared, up to `count` lines.
std::vector<double> TimesOfLines(ServicesFixture& f, const log::Capture& capture, const char* text,
                                 size_t count, double seconds) {
  std::vector<double> times;
  // The condition does the recording: RunUntil tests it before the first frame and again after
  // each one. Lines logged before the call therefore get the time of the call, and lines of one
  // frame share a time. If the seconds run out first, the result is shorter than `count`, so
  // callers check its size before indexing.
  f.RunUntil(
      [&] {
        while (times.size() < capture.Count(text)) times.push_back(f.scene.Time());
        return times.size() >= count;
      },
      seconds);
  return times;
}

TEST(SdkManagerAds, LoadFailuresBackOffCappedAtSixtyFourSeconds) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.interstitial.fill = 0;
  ServicesFixture f(settings);
  f.Initialize();
  // Eight failures: seven waits between them.
  auto times = TimesOfLines(f, capture, kInterstitialLoadFailed, 8, 200);
  ASSERT_EQ(times.size(), 8u);
  // The wait after the n-th failure in a row is 2 to the power n, held at 64 from the sixth on:
  // failure 3 waits 8 seconds, failures 6 and 7 both wait 64.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) {
    const double gap = times[i + 1] - times[i];
    // The reload is asked for in the frame the delay ends; its answer comes with the next.
    EXPECT_GE(gap, expected[i]) << "wait " << i + 1;
    // Three frames are 0.05 seconds, far less than the step from one wait to the next, so a wrong
    // exponent cannot pass.
    EXPECT_LE(gap, expected[i] + 3 * ServicesFixture::kStep) << "wait " << i + 1;
  }
  EXPECT_EQ(f.sdk->InterstitialRetryAttempt(), 8);
  EXPECT_EQ(capture.Count("Interstitial failed to load with error code: NoFill"), 8u);
  EXPECT_FALSE(f.sdk->IsInterstitialReady());

  // A fill resets the counter; the next failure waits 2 seconds again.
  auto fill = settings.mediation.interstitial;
  fill.fill = 1;
  f.services->Ads().Configure(AdFormat::Interstitial, fill);
  // The eighth failure has just started a wait of 64 seconds, and the new fill is seen only by the
  // load after it; 70 seconds cover both.
  ASSERT_TRUE(f.RunUntil([&] { return f.sdk->IsInterstitialReady(); }, 70));
  EXPECT_EQ(f.sdk->InterstitialRetryAttempt(), 0);
  // Fill drops back to 0 while the loaded ad is still held, so the show below succeeds and the
  // reload after it fails.
  fill.fill = 0;
  f.services->Ads().Configure(AdFormat::Interstitial, fill);
  f.sdk->StartMaxInterstitial();  // closes after its countdown, then reloads at once
  // TimesOfLines counts from the start of the capture. With the eight old lines left in, it would
  // return at once.
  capture.Clear();
  times = TimesOfLines(f, capture, kInterstitialLoadFailed, 2, 10);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 2, 3 * ServicesFixture::kStep);
}

TEST(SdkManagerAds, DisplayFailureBetweenLoadFailuresKeepsTheCounter) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.interstitial.fill = 0;
  ServicesFixture f(settings);
  f.Initialize();
  // The load made during the start-up has already failed once.
  ASSERT_EQ(f.sdk->InterstitialRetryAttempt(), 1);
  // Nothing is loaded: the show fails, clears the flag and reloads at once; that load fails too.
  f.sdk->StartMaxInterstitial();
  // The call raises the flag itself, before the service has answered; the failure notification of
  // the next frame lowers it again.
  EXPECT_TRUE(f.sdk->IsShowInterstitial());
  f.Step(1);
  EXPECT_FALSE(f.sdk->IsShowInterstitial());
  EXPECT_EQ(capture.Count("Interstitial failed to display with error code: FullscreenAdNotReady"),
            1u);
  // One load failure before the show and one after it make 2. A display failure that reset the
  // counter would leave 1, and one that counted as a load failure would leave 3.
  EXPECT_EQ(f.sdk->InterstitialRetryAttempt(), 2);
}

TEST(SdkManagerAds, InterstitialShowsUntilClosedThenReloads) {
  log::Capture capture;
  ServicesFixture f;
  f.Initialize();
  ASSERT_TRUE(f.sdk->IsInterstitialReady());
  f.sdk->StartMaxInterstitial();
  EXPECT_TRUE(f.sdk->IsShowInterstitial());
  EXPECT_TRUE(f.Presenter().IsShowingFullscreen());
  EXPECT_EQ(f.Presenter().Fullscreen().kind, FullscreenAdKind::Interstitial);
  const double shownAt = f.scene.Time();
  ASSERT_TRUE(f.RunUntil([&] { return !f.sdk->IsShowInterstitial(); }, 5));
  EXPECT_NEAR(f.scene.Time() - shownAt, 1, 2 * ServicesFixture::kStep);  // the countdown
  EXPECT_EQ(capture.Count("Interstitial revenue paid"), 1u);
  EXPECT_EQ(capture.Count("Interstitial dismissed"), 1u);
  f.Step(1);
  // The first of the two loads belongs to the start-up, the second is the reload after the close.
  EXPECT_EQ(capture.Count("Interstitial loaded"), 2u);
  EXPECT_TRUE(f.sdk->IsInterstitialReady());
}

TEST(SdkManagerAds, RewardedAdGrantsItsRewardWhenTheCountdownEnds) {
  log::Capture capture;
  ServicesFixture f;
  f.Initialize();
  f.sdk->StartMaxReward();
  EXPECT_TRUE(f.sdk->IsShowReward());
  ASSERT_TRUE(f.RunUntil([&] { return !f.sdk->IsShowReward(); }, 5));
  const auto texts = capture.Texts();
  std::vector<std::string> rewarded;
  for (auto& t : texts)
    if (t.starts_with("Rewarded ad")) rewarded.push_back(t);
  // The order matters: the reward is reported before the dismissal, and the reload follows it. The
  // first line comes from the start-up, since the capture was opened before it.
  EXPECT_EQ(rewarded,
            (std::vector<std::string>{"Rewarded ad loaded", "Rewarded ad displayed",
                                      "Rewarded ad revenue paid", "Rewarded ad received reward",
                                      "Rewarded ad dismissed", "Rewarded ad loaded"}));
}

TEST(SdkManagerAds, RewardedAdClosedEarlyGrantsNothing) {
  log::Capture capture;
  ServicesFixture f;
  // With the automatic close off, the ad stays up until CloseFullscreen is called, so the test
  // decides when it ends.
  f.Presenter().SetCloseWhenCountdownEnds(false);
  f.Initialize();
  f.sdk->StartMaxReward();
  f.Step(10);
  EXPECT_TRUE(f.sdk->IsShowReward());
  f.Presenter().CloseFullscreen();
  ASSERT_TRUE(f.RunUntil([&] { return !f.sdk->IsShowReward(); }, 1));
  EXPECT_FALSE(capture.Contains("Rewarded ad received reward"));
  EXPECT_EQ(capture.Count("Rewarded ad dismissed"), 1u);
}

TEST(SdkManagerAds, NoRewardedAdReadyShowsNothing) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.rewarded.fill = 0;
  ServicesFixture f(settings);
  f.Initialize();
  // Taken before the call to show that, unlike an interstitial, a rewarded ad that is not ready is
  // not even attempted: no flag, no display failure and no extra load.
  const int loads = f.services->Ads().LoadRequests(AdFormat::Rewarded);
  capture.Clear();
  f.sdk->StartMaxReward();
  EXPECT_FALSE(f.sdk->IsShowReward());
  f.Step(1);
  EXPECT_FALSE(f.Presenter().IsShowingFullscreen());
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(f.services->Ads().LoadRequests(AdFormat::Rewarded), loads);
}

TEST(SdkManagerAds, AdsOffShowsNothingButStillLoads) {
  ServicesFixture f;
  // Set before the start-up, so the loads checked below happen with the switch already off. It
  // blocks showing only, which leaves an ad ready at the end.
  f.sdk->SetAdsOn(false);
  f.Initialize();
  EXPECT_TRUE(f.sdk->IsInterstitialReady());
  f.sdk->StartMaxInterstitial();
  EXPECT_FALSE(f.sdk->IsShowInterstitial());
  f.sdk->StartMaxReward();
  EXPECT_FALSE(f.sdk->IsShowReward());
  f.sdk->SetActiveBannerVisibility(true);
  f.Step(2);
  EXPECT_FALSE(f.Presenter().IsShowingFullscreen());
  EXPECT_FALSE(f.Presenter().IsBannerVisible());
  EXPECT_TRUE(f.sdk->IsInterstitialReady());
}

TEST(SdkManagerAds, BannerIsABlackStripAtTheBottomCentre) {
  log::Capture capture;
  ServicesFixture f;
  f.Initialize();
  f.sdk->SetActiveBannerVisibility(true);
  f.Step(1);
  ASSERT_TRUE(f.Presenter().IsBannerVisible());
  const BannerLook& look = f.Presenter().Banner();
  EXPECT_EQ(look.position, BannerPosition::BottomCenter);
  EXPECT_EQ(look.background.r, 0);
  EXPECT_EQ(look.background.a, 1);
  EXPECT_TRUE(look.filled);
  EXPECT_EQ(capture.Count("Banner ad revenue paid"), 1u);
  f.Presenter().ClickBanner();
  f.Step(1);
  EXPECT_EQ(capture.Count("Banner ad clicked"), 1u);
  f.sdk->SetActiveBannerVisibility(false);
  f.Step(1);
  EXPECT_FALSE(f.Presenter().IsBannerVisible());
}

TEST(SdkManagerAds, BannerLoadFailureIsOnlyLogged) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.banner.fill = 0;
  settings.mediation.banner.failureCode = AdErrorCode::NoNetwork;
  ServicesFixture f(settings);
  f.Initialize();
  EXPECT_EQ(capture.Count("Banner ad failed to load with error code: NoNetwork"), 1u);
  // Five seconds would be enough for a retry with the interstitial's first wait of 2 seconds. The
  // count staying at 1 shows that a failed banner load is not repeated in that time.
  f.StepSeconds(5);
  EXPECT_EQ(capture.Count("Banner ad failed to load"), 1u);
}

TEST(SdkManagerAds, WaitReadyShowInterstitialCompletesAtOnceWhenLoaded) {
  log::Capture capture;
  ServicesFixture f;
  f.Initialize();
  capture.Clear();
  // Start runs the task up to its first suspension. With an ad ready it never suspends, so it is
  // done before a single frame has run.
  TaskHandle wait = f.scene.Tasks().Start(f.sdk->WaitReadyShowInterstitial());
  EXPECT_TRUE(wait.IsDone());
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(SdkManagerAds, WaitReadyShowInterstitialGivesUpAfterFiveSeconds) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.interstitial.fill = 0;
  ServicesFixture f(settings);
  f.Initialize();
  capture.Clear();
  TaskHandle wait = f.scene.Tasks().Start(f.sdk->WaitReadyShowInterstitial());
  // Stops just short of the limit; the 0.2 seconds allowed below then bracket the end between 4.9
  // and about 5.1 seconds.
  f.StepSeconds(4.9);
  EXPECT_FALSE(wait.IsDone());
  ASSERT_TRUE(f.RunUntil([&] { return wait.IsDone(); }, 0.2));
  // Giving up is a normal end of the task, so whoever awaits it carries on.
  EXPECT_FALSE(wait.Failed());
  // The exact match also shows that the load failures retried during the wait are not logged as
  // errors.
  EXPECT_EQ(capture.Errors(),
            std::vector<std::string>{"SdkManager: no interstitial became ready within 5 seconds"});
  EXPECT_EQ(capture.Count("IsInterstitial Not Ready"), 1u);
}

TEST(SdkManagerAds, RevenueOfEveryFormatBecomesTheSameImpressionEvent) {
  ServicesFixture f;
  f.Initialize();
  f.sdk->StartMaxInterstitial();
  f.sdk->SetActiveBannerVisibility(true);
  f.RunUntil([&] { return !f.sdk->IsShowInterstitial(); }, 5);
  f.sdk->StartMaxReward();
  f.RunUntil([&] { return !f.sdk->IsShowReward(); }, 5);
  std::vector<std::string> formats;
  for (auto& e : f.Events()) {
    if (e["name"] != "ad_impression") continue;
    std::vector<std::string> names;
    for (auto& p : e["parameters"]) names.push_back(p["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                               "ad_placement", "ad_format", "value", "currency"}));
    // Index 4 is "ad_format", as the name order checked just above guarantees.
    formats.push_back(e["parameters"][4]["value"]);
  }
  // The formats pay at different moments, so they are sorted to compare the set and not the order.
  // A second payment from one format would still show as an extra entry.
  std::sort(formats.begin(), formats.end());
  EXPECT_EQ(formats, (std::vector<std::string>{"BANNER", "INTER", "REWARDED"}));
}

}  // namespace
}  // namespace rw::game
