/*
 * Drives the local ad mediation service through start-up, loads, shows, failures and banner
 * refreshes, and checks the events its subscribers receive. The tests before the last go through a
 * rig: Start gives the key and initialises, the test asks for loads and shows, and Frame moves the
 * clock, runs the main-thread update and drains the callback thread. Events are recorded during a
 * drain and read after it, so the shared list needs no lock. The last test lets the callback
 * thread run freely, to set removal of a subscriber against a call in progress.
 */
#include "platform/services/local/local_ad_mediation.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/log/log.hpp"

namespace rw {
namespace {

struct Received {
  AdEvent event;
  AdErrorCode code;
};

// The mediation service with its callback thread in lockstep and a headless presenter; the
// test plays the main thread.
struct MediationRig {
  explicit MediationRig(LocalMediationSettings s = Instant()) : ads(s, callback, presenter) {
    // Lockstep comes before any work is posted, so callbacks run inside DrainDue and nowhere else.
    callback.SetLockstep(true);
    subscriber = ads.NewSubscriber();
  }
  // With no delays, work asked for at time t is due in a frame at the same t; the one-second
  // countdown is kept so that a test can look at an ad while it is on screen.
  static LocalMediationSettings Instant() {
    LocalMediationSettings s;
    s.initDelay = 0;
    s.interstitial.latency = 0;
    s.rewarded.latency = 0;
    s.banner.latency = 0;
    s.interstitial.countdown = 1;
    s.rewarded.countdown = 1;
    return s;
  }
  void Record(AdFormat format) {
    for (AdEvent e :
         {AdEvent::Loaded, AdEvent::LoadFailed, AdEvent::DisplayFailed, AdEvent::Displayed,
          AdEvent::Clicked, AdEvent::Hidden, AdEvent::ReceivedReward, AdEvent::RevenuePaid})
      ads.Subscribe(subscriber, format, e, [this, e](const AdNotification& n) {
        received.push_back({e, n.error.code});  // callback thread; read after a drain
      });
  }
  void Start() {
    ads.SetSdkKey("key");
    ads.InitializeSdk();
    Frame(0);
  }
  // The clock is set first, so the main-thread update and the drain both work at the same time,
  // and what the update posts as due at once is delivered within this frame.
  void Frame(double now) {
    clock.Set(now);
    ads.UpdateOnMain(now);
    callback.DrainDue();
  }
  std::vector<AdEvent> Events() const {
    std::vector<AdEvent> out;
    for (auto& r : received) out.push_back(r.event);
    return out;
  }

  // Declaration order matters: the thread reads the clock, and the service is built on the thread
  // and the presenter, so it is constructed after them and destroyed before them.
  ServiceClock clock;
  ServiceThread callback{"ads", clock};
  HeadlessAdPresenter presenter;
  LocalAdMediation ads;
  AdSubscriberId subscriber = 0;
  std::vector<Received> received;
};

TEST(LocalAdMediation, InitialisesAfterItsDelayOnTheCallbackThread) {
  auto s = MediationRig::Instant();
  s.initDelay = 2;
  MediationRig rig(s);
  // Atomic because the callback thread writes it while the test thread reads it.
  std::atomic<bool> onCallbackThread{false};
  rig.ads.SubscribeSdkInitialized(rig.subscriber,
                                  [&] { onCallbackThread = rig.callback.IsCurrentThread(); });
  rig.Start();
  EXPECT_FALSE(rig.ads.IsInitialized());
  rig.Frame(1.9);
  EXPECT_FALSE(rig.ads.IsInitialized());
  rig.Frame(2);
  EXPECT_TRUE(rig.ads.IsInitialized());
  EXPECT_TRUE(onCallbackThread.load());
}

TEST(LocalAdMediation, RefusesToStartWithoutAKeyAndCanBeSetNeverToStart) {
  log::Capture capture;
  MediationRig rig;
  // No key has been set, so this call logs the single error expected below and no later frame
  // completes the start.
  rig.ads.InitializeSdk();
  rig.Frame(1);
  EXPECT_FALSE(rig.ads.IsInitialized());
  EXPECT_EQ(capture.Errors().size(), 1u);
  auto s = MediationRig::Instant();
  s.neverReady = true;
  MediationRig never(s);
  never.Start();
  // The delay is zero here, so it is the neverReady setting alone that still holds the service
  // back at 1000 seconds.
  never.Frame(1000);
  EXPECT_FALSE(never.ads.IsInitialized());
}

TEST(LocalAdMediation, ShowOfALoadedAdDisplaysPaysAndClosesAfterTheCountdown) {
  MediationRig rig;
  rig.Record(AdFormat::Rewarded);
  rig.Start();
  rig.ads.LoadRewardedAd("r");
  rig.Frame(0);
  ASSERT_TRUE(rig.ads.IsRewardedAdReady("r"));
  EXPECT_FALSE(rig.ads.IsInterstitialReady("r"));  // a unit serves one format
  rig.ads.ShowRewardedAd("r", "", "");
  EXPECT_FALSE(rig.ads.IsRewardedAdReady("r"));  // shown once
  // The ad went up at 0 with a countdown of 1, so at 0.5 it is still on screen; by 1.1 the
  // headless presenter has closed it without a tap.
  rig.Frame(0.5);
  EXPECT_TRUE(rig.presenter.IsShowingFullscreen());
  rig.Frame(1);
  rig.Frame(1.1);
  EXPECT_FALSE(rig.presenter.IsShowingFullscreen());
  // The reward comes after the countdown and before Hidden, so a game that resumes on Hidden
  // already has it.
  EXPECT_EQ(rig.Events(),
            (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Displayed, AdEvent::RevenuePaid,
                                  AdEvent::ReceivedReward, AdEvent::Hidden}));
}

TEST(LocalAdMediation, ShowFailuresAreReportedWithTheirCode) {
  auto s = MediationRig::Instant();
  // A rate of 1 fails each interstitial that gets as far as being displayed, which makes the third
  // failure below certain.
  s.interstitial.displayFailRate = 1;
  s.interstitial.displayFailureCode = AdErrorCode::NetworkTimeout;
  MediationRig rig(s);
  rig.Record(AdFormat::Interstitial);
  rig.Record(AdFormat::Rewarded);
  rig.Start();
  rig.ads.ShowInterstitial("i", "", "");  // nothing loaded
  rig.ads.LoadInterstitial("i");
  rig.ads.LoadRewardedAd("r");
  rig.Frame(0);
  rig.ads.ShowRewardedAd("r", "", "");
  // This refusal does not use up the loaded interstitial: the show after the close needs no new
  // load and gets past the readiness check.
  rig.ads.ShowInterstitial("i", "", "");  // the rewarded one is on screen
  rig.Frame(0);
  // The rewarded ad has to go first, or the next show would again report that an ad is already
  // showing.
  rig.presenter.CloseFullscreen();
  rig.ads.ShowInterstitial("i", "", "");  // fails by the settings' rate
  rig.Frame(0);
  std::vector<AdErrorCode> codes;
  for (auto& r : rig.received)
    if (r.event == AdEvent::DisplayFailed) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<AdErrorCode>{AdErrorCode::FullscreenAdNotReady,
                                             AdErrorCode::FullscreenAdAlreadyShowing,
                                             AdErrorCode::NetworkTimeout}));
}

TEST(LocalAdMediation, FillRateAndFailureCodeShapeTheLoads) {
  auto s = MediationRig::Instant();
  s.interstitial.fill = 0.5;
  s.interstitial.failureCode = AdErrorCode::NoNetwork;
  MediationRig rig(s);
  rig.Record(AdFormat::Interstitial);
  rig.Start();
  int loaded = 0;
  int failed = 0;
  // Each pass loads once and settles it in the same frame, so loaded and failed add up to 200.
  for (int i = 0; i < 200; ++i) {
    rig.ads.LoadInterstitial("i");
    rig.Frame(0);
    if (rig.ads.IsInterstitialReady("i")) {
      ++loaded;
      // Showing uses up the ad, so the next pass starts with none ready; closing it at once keeps
      // the next show from being refused.
      rig.ads.ShowInterstitial("i", "", "");
      rig.presenter.CloseFullscreen();
    } else {
      ++failed;
    }
  }
  // About 100 of each are expected at a fill of 0.5, and a bound of 60 leaves ample room for
  // chance.
  EXPECT_GT(loaded, 60);
  EXPECT_GT(failed, 60);
  for (auto& r : rig.received) {
    if (r.event == AdEvent::LoadFailed) {
      EXPECT_EQ(r.code, AdErrorCode::NoNetwork);
    }
  }
}

TEST(LocalAdMediation, BannerRefreshesOnlyWhileVisible) {
  auto s = MediationRig::Instant();
  s.banner.refresh = 10;
  MediationRig rig(s);
  rig.Record(AdFormat::Banner);
  rig.Start();
  rig.ads.CreateBanner("b", BannerPosition::BottomCenter);
  rig.Frame(0);
  // Five refresh intervals of 10 seconds have passed, yet the hidden banner has made no request
  // beyond the one from its creation.
  rig.Frame(50);
  EXPECT_EQ(rig.ads.LoadRequests(AdFormat::Banner), 1);
  EXPECT_FALSE(rig.presenter.IsBannerVisible());
  rig.ads.ShowBanner("b");
  rig.Frame(50);
  EXPECT_TRUE(rig.presenter.IsBannerVisible());
  rig.Frame(60);
  rig.Frame(70);
  // The frames at 50, 60 and 70 with the banner visible add three requests to the first one.
  EXPECT_EQ(rig.ads.LoadRequests(AdFormat::Banner), 4);
  rig.ads.HideBanner("b");
  // Hiding stops the refreshes: 80 and 200 are both past the next interval, and the count stays at
  // 4.
  rig.Frame(80);
  rig.Frame(200);
  EXPECT_EQ(rig.ads.LoadRequests(AdFormat::Banner), 4);
  // One impression on show, one per refresh while shown.
  int paid = 0;
  for (auto& r : rig.received) paid += r.event == AdEvent::RevenuePaid;
  EXPECT_EQ(paid, 3);
}

TEST(LocalAdMediation, RemovedSubscriberIsNeverCalledAgain) {
  ServiceClock clock;
  auto callback = std::make_unique<ServiceThread>("ads", clock);  // free-running
  HeadlessAdPresenter presenter;
  auto s = MediationRig::Instant();
  // A fill of zero makes each load fail, which gives a steady source of callbacks without showing
  // anything.
  s.interstitial.fill = 0;
  LocalAdMediation ads(s, *callback, presenter);
  ads.SetSdkKey("key");
  ads.InitializeSdk();
  while (!ads.IsInitialized()) std::this_thread::yield();
  const AdSubscriberId id = ads.NewSubscriber();
  std::atomic<int> calls{0};
  std::atomic<bool> removed{false};
  std::atomic<bool> calledAfterRemoval{false};
  ads.Subscribe(id, AdFormat::Interstitial, AdEvent::LoadFailed, [&](const AdNotification&) {
    ++calls;
    // The pause stretches the call so that the removal below is likely to land in the middle of
    // one. RemoveSubscriber has to wait for that call to end: one still running after it returned
    // could find the flag set here.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (removed) calledAfterRemoval = true;
    ads.LoadInterstitial("i");  // keeps the failures coming
  });
  ads.LoadInterstitial("i");
  while (calls < 20) std::this_thread::yield();
  ads.RemoveSubscriber(id);
  // Set after RemoveSubscriber has returned, so a callback that sees it true has outlived the
  // removal.
  removed = true;
  // A removed id stays dead: subscribing with it again must not bring the calls back.
  ads.Subscribe(id, AdFormat::Interstitial, AdEvent::LoadFailed,
                [&](const AdNotification&) { calledAfterRemoval = true; });
  const int after = calls;
  ads.LoadInterstitial("i");
  // Gives the free-running thread time to answer the load, so that a stray call would show up in
  // the checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(calls.load(), after);
  EXPECT_FALSE(calledAfterRemoval.load());
  // Locals are destroyed in reverse order, so without this the service would go first, while the
  // thread could still call into it.
  callback.reset();  // the thread stops before the service it calls goes
}

}  // namespace
}  // namespace rw
