#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/services/ad_mediation.hpp"
#include "platform/services/progression_analytics.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/services.hpp"
#include "platform/tasks/task.hpp"

namespace rw {
class DelayedCalls;
}

namespace rw::game {

// The one facade through which the game reaches its outside services: start-up and remote
// values, the three ad formats, the analytics and attribution events.
//
// Threads: the ad service's notifications may run on its callback thread and the remote
// configuration's continuations on its worker thread; what they write here is atomic, and
// they reach the main thread only through the host's delayed call.
class SdkManager : public ComponentOf<SdkManager>, public TrackingConsentListener {
 public:
  static constexpr std::string_view kTypeName = "SdkManager";

  SdkManager() = default;
  // A copy takes the authored switch only; the run state and subscriptions start afresh.
  SdkManager(const SdkManager& other)
      : ComponentOf(other), TrackingConsentListener(other), isAdsOn(other.isAdsOn) {}

  void VisitFields(FieldVisitor& v) override { v.Field("isAdsOn", isAdsOn); }
  void Awake() override;
  void OnDestroy() override;
  // Watches the full-screen ads: when the last one goes, the touches meant for it are kept
  // from what lies under it.
  void Update() override;
  // How long after a full-screen ad has closed a new touch is still kept from the game.
  static constexpr double kTouchGuardSeconds = 0.3;

  // Start-up and remote configuration.
  Task<> Initialize();
  bool IsInitialized() const { return isInitialized; }
  int64_t GetShowAdsTimeConfigLongValue() const;
  int64_t GetShowAdsStartStageLvLongValue() const;
  int64_t GetPlayTimeLongValue() const;
  int64_t GetInterstitialStartDayLongValue() const;
  std::string GetStageSelectConfigStringValue() const;
  bool CanStartMaxInterstitial(int stageLv) const;

  // Ad formats.
  void StartMaxInterstitial();
  bool IsInterstitialReady() const;
  Task<> WaitReadyShowInterstitial();
  bool IsShowInterstitial() const { return isShowInterstitial.load(); }
  void SetActiveBannerVisibility(bool active);
  void StartMaxReward();
  bool IsShowReward() const { return isShowReward.load(); }

  // Analytics and attribution.
  void ProgressionStartStage(int stageLevel);
  void ProgressionCompleteStage(int stageLevel);
  void ProgressionStageFail(int stageLevel);
  void SendEventStageStart(int stageLv);
  void SendEventStageFail(int stageLv);
  void SendEventStageClear(int stageLv);
  void SendEventShowAds(int intCount);
  void SendEventShowRewardAds(int rwdCount);
  void TrackAdRevenue(const AdInfo& adInfo);
  void ClearFlagForStage();
  void AttributionConnect();

  void TrackingConsentNotDetermined() override { InitializeProgressionService(); }
  void TrackingConsentRestricted() override { InitializeProgressionService(); }
  void TrackingConsentDenied() override { InitializeProgressionService(); }
  void TrackingConsentAuthorized() override { InitializeProgressionService(); }

  bool IsAdsOn() const { return isAdsOn; }
  void SetAdsOn(bool on) { isAdsOn = on; }
  bool IsMediationInitialized() const { return isMediationInitialized.load(); }
  int InterstitialRetryAttempt() const { return interstitialRetryAttempt.load(); }
  int RewardedRetryAttempt() const { return rewardedRetryAttempt.load(); }

 private:
  // What one start-up shares with the continuations it starts on the worker thread.
  struct StartupState {
    std::atomic<bool> isRemoteConfigInitialized{false};
    std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};
  };
  using AdHandlerMethod = void (SdkManager::*)(const AdNotification&);

  void ResolveServices();
  void InitializeProgressionService();
  void StartMediation();
  static void OnDependenciesChecked(const std::shared_ptr<StartupState>& state,
                                    RemoteConfig& remote,
                                    const ServiceTask<DependencyStatus>& check);
  Task<> FetchDataAsync();
  static void FetchComplete(RemoteConfig& remote, const ServiceTask<void>& fetchTask);
  int64_t LongValue(std::string_view key) const;

  void InitializeInterstitialAds();
  void InitializeBannerAds();
  void InitializeRewardedAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void Subscribe(AdFormat format, AdEvent event, AdHandlerMethod handler);
  static double NextRetryDelay(std::atomic<int32_t>& attempt);
  void ScheduleLoad(double retryDelay, std::string name, void (SdkManager::*load)());

  void OnInterstitialLoadedEvent(const AdNotification& n);
  void OnInterstitialFailedEvent(const AdNotification& n);
  void InterstitialFailedToDisplayEvent(const AdNotification& n);
  void OnInterstitialDismissedEvent(const AdNotification& n);
  void OnInterstitialRevenuePaidEvent(const AdNotification& n);
  void OnBannerAdLoadedEvent(const AdNotification& n);
  void OnBannerAdFailedEvent(const AdNotification& n);
  void OnBannerAdClickedEvent(const AdNotification& n);
  void OnBannerAdRevenuePaidEvent(const AdNotification& n);
  void OnRewardedAdLoadedEvent(const AdNotification& n);
  void OnRewardedAdFailedEvent(const AdNotification& n);
  void OnRewardedAdFailedToDisplayEvent(const AdNotification& n);
  void OnRewardedAdDisplayedEvent(const AdNotification& n);
  void OnRewardedAdClickedEvent(const AdNotification& n);
  void OnRewardedAdDismissedEvent(const AdNotification& n);
  void OnRewardedAdReceivedRewardEvent(const AdNotification& n);
  void OnRewardedAdRevenuePaidEvent(const AdNotification& n);

  bool isAdsOn = true;
  bool isInitialized = false;
  bool fullscreenAdShown_ = false;  // as seen at the last frame
  std::atomic<bool> isMediationInitialized{false};
  std::atomic<int32_t> interstitialRetryAttempt{0};
  std::atomic<int32_t> rewardedRetryAttempt{0};
  std::atomic<bool> isShowInterstitial{false};
  std::atomic<bool> isShowReward{false};
  bool _isSendProgressionFailFlag = false;
  bool _isSendEventFailFlag = false;

  // Host links, set on the main thread before any service can call back.
  // The scene's services once found; never null (NoServices() until then).
  const Services* services_ = &NoServices();
  DelayedCalls* delayed_ = nullptr;
  ObjectRef self_;
  AdSubscriberId subscriber_ = 0;
  bool initializeStarted_ = false;
  bool trackingRequested_ = false;
};

}  // namespace rw::game
