/*
 * Drives the host's ad service from one endless task. Start subscribes to the ad events and
 * launches Run, which initializes the service if needed, waits until it is ready and then has
 * ShowOne load and show one full-screen ad at a time. The event callbacks only add to shared
 * counters, and ShowOne polls these to learn that its ad is gone. Subscribing comes before the
 * task starts, so the callbacks are in place for the first ad.
 */
#include "demo/demo_ads.hpp"

#include <string>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/services.hpp"

namespace rw {
namespace {

constexpr std::string_view kInterstitialUnit = "demo-interstitial";
constexpr std::string_view kRewardedUnit = "demo-rewarded";
constexpr std::string_view kBannerUnit = "demo-banner";

}  // namespace

void DemoAds::Start() {
  const Services* services = GetScene().System<Services>();
  ads_ = services ? services->ads : nullptr;
  if (!ads_) {
    log::Error("DemoAds on " + Object().Path() + ": the host has no ad service, so no ad is shown");
    return;
  }
  subscriber_ = ads_->NewSubscriber();
  // The callbacks hold their own reference to the counters instead of `this`, so one that runs
  // after the component is gone still writes to live memory.
  std::shared_ptr<Counts> counts = counts_;
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    ads_->Subscribe(subscriber_, format, AdEvent::Hidden,
                    [counts](const AdNotification&) { ++counts->closed; });
    // A failed display counts as closed too; otherwise ShowOne would wait forever for an ad that
    // never opened.
    ads_->Subscribe(subscriber_, format, AdEvent::DisplayFailed,
                    [counts](const AdNotification&) { ++counts->closed; });
  }
  ads_->Subscribe(subscriber_, AdFormat::Rewarded, AdEvent::ReceivedReward,
                  [counts](const AdNotification&) { ++counts->rewards; });
  StartTask(Run(), "DemoAds");
}

void DemoAds::OnDestroy() {
  if (ads_) ads_->RemoveSubscriber(subscriber_);
}

Task<> DemoAds::Run() {
  AdMediation& ads = *ads_;
  if (!ads.IsInitialized()) {
    ads.SetSdkKey("demo");  // the local service takes any key
    ads.InitializeSdk();
  }
  auto ready = [&ads] { return ads.IsInitialized(); };
  co_await WaitUntil(ready);
  if (_banner) {
    ads.CreateBanner(kBannerUnit, BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor(kBannerUnit, {0, 0, 0, 1});
    ads.ShowBanner(kBannerUnit);
  }
  for (AdFormat format = AdFormat::Interstitial;;) {
    co_await ShowOne(format);
    co_await Delay::Seconds(_pause);
    format = format == AdFormat::Interstitial ? AdFormat::Rewarded : AdFormat::Interstitial;
  }
}

Task<> DemoAds::ShowOne(AdFormat format) {
  AdMediation& ads = *ads_;
  const bool rewarded = format == AdFormat::Rewarded;
  const std::string name = rewarded ? "rewarded ad" : "interstitial";
  const std::string_view unit = rewarded ? kRewardedUnit : kInterstitialUnit;
  if (rewarded)
    ads.LoadRewardedAd(unit);
  else
    ads.LoadInterstitial(unit);
  auto loaded = [&] {
    return rewarded ? ads.IsRewardedAdReady(unit) : ads.IsInterstitialReady(unit);
  };
  co_await WaitUntil(loaded);
  // Both counts are taken before the show call, so an ad that ends at once is still noticed: with
  // 3 closed before, the wait ends as soon as the counter reads 4.
  const int closedBefore = counts_->closed;
  const int rewardsBefore = counts_->rewards;
  if (rewarded)
    ads.ShowRewardedAd(unit);
  else
    ads.ShowInterstitial(unit);
  log::Info("DemoAds: " + name + " shown");
  auto closed = [&] { return counts_->closed != closedBefore; };
  co_await WaitUntil(closed);
  if (counts_->rewards != rewardsBefore) log::Info("DemoAds: reward granted");
  log::Info("DemoAds: " + name + " closed");
}

}  // namespace rw
