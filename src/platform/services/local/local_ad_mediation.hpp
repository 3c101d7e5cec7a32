#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/services/ad_mediation.hpp"
#include "platform/services/ad_presenter.hpp"
#include "platform/services/local/local_service_settings.hpp"
#include "platform/services/local/service_thread.hpp"

namespace rw {

// The ad mediation service with no network: start-up, loads, fill and failures as its
// settings say, notifications on its callback thread, ads shown through an AdPresenter.
// The callback thread must be stopped before the service is destroyed.
class LocalAdMediation : public AdMediation {
 public:
  LocalAdMediation(const LocalMediationSettings& settings, ServiceThread& callbackThread,
                   AdPresenter& presenter);
  ~LocalAdMediation() override;

  AdSubscriberId NewSubscriber() override;
  void RemoveSubscriber(AdSubscriberId subscriber) override;
  void SubscribeSdkInitialized(AdSubscriberId subscriber, std::function<void()> handler) override;
  void Subscribe(AdSubscriberId subscriber, AdFormat format, AdEvent event,
                 AdHandler handler) override;

  void SetSdkKey(std::string_view sdkKey) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_.load(std::memory_order_acquire); }

  void LoadInterstitial(std::string_view adUnitId) override;
  bool IsInterstitialReady(std::string_view adUnitId) const override;
  void ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                        std::string_view customData) override;
  void LoadRewardedAd(std::string_view adUnitId) override;
  bool IsRewardedAdReady(std::string_view adUnitId) const override;
  void ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                      std::string_view customData) override;

  void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(std::string_view adUnitId, ColorRgba color) override;
  void ShowBanner(std::string_view adUnitId) override;
  void HideBanner(std::string_view adUnitId) override;

  // Main thread, once per frame: runs the presenter and brings the banner strip up to date.
  void UpdateOnMain(double now);

  // Changes the behaviour of one format from now on (tests and tools).
  void Configure(AdFormat format, const LocalFullscreenAdSettings& settings);
  void Configure(const LocalBannerSettings& settings);
  // Load requests made so far for `format`.
  int LoadRequests(AdFormat format) const;

 private:
  struct Subscription;
  struct FullscreenUnit {
    AdFormat format = AdFormat::Interstitial;
    bool loading = false;
    bool ready = false;
  };
  struct BannerUnit {
    BannerPosition position = BannerPosition::BottomCenter;
    ColorRgba background{0, 0, 0, 0};
    bool visible = false;
    bool filled = false;
    bool loadPending = false;
  };

  void LoadFullscreen(AdFormat format, std::string_view adUnitId);
  void FinishLoad(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, std::string_view adUnitId) const;
  void ShowFullscreen(AdFormat format, std::string_view adUnitId, std::string_view placement);
  void StartBannerLoad(const std::string& adUnitId, double delay);  // mutex_ held
  void FinishBannerLoad(const std::string& adUnitId);
  AdInfo MakeInfo(AdFormat format, std::string_view adUnitId, std::string_view placement) const;
  bool Draw(double chance);                                            // mutex_ held
  const LocalFullscreenAdSettings& SettingsOf(AdFormat format) const;  // mutex_ held
  // Callback thread: runs the handlers of (format, event) in subscription order.
  void Dispatch(AdFormat format, AdEvent event, const AdNotification& notification);
  // Any thread: queues the notification for the callback thread.
  void Notify(AdFormat format, AdEvent event, AdNotification notification);

  ServiceThread& callback_;
  AdPresenter& presenter_;
  std::atomic<bool> initialized_{false};
  std::atomic<uint64_t> nextSubscriber_{1};

  mutable std::mutex mutex_;  // guards everything below up to the subscriptions
  LocalMediationSettings settings_;
  std::string sdkKey_;
  bool initializing_ = false;
  std::mt19937 random_;
  std::map<std::string, FullscreenUnit, std::less<>> units_;
  std::map<std::string, BannerUnit, std::less<>> banners_;
  uint64_t bannerVersion_ = 0;
  int loadRequests_[3] = {0, 0, 0};

  std::mutex subscriptionsMutex_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  std::set<AdSubscriberId> removed_;

  // Main thread only.
  uint64_t presentedBannerVersion_ = 0;
  std::shared_ptr<int> life_ =
      std::make_shared<int>(0);  // presenter events outliving us do nothing
};

}  // namespace rw
