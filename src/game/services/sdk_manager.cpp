/*
 * Starts the outside services and passes the game's requests on to them. Awake finds the scene's
 * services; Initialize then connects attribution, starts analytics and mediation, fetches the
 * remote values and at last raises isInitialized, even when the wait for readiness runs out. Ad
 * notifications come back to handlers that keep the showing flags and ask for the next full-screen
 * ad, and a failed load is tried again through the scene's delayed calls after a growing wait.
 * Update watches the showing flags from the main thread.
 */
#include "game/services/sdk_manager.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/host/app_lifecycle.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/services/attribution.hpp"
#include "platform/services/event_analytics.hpp"
#include "platform/tasks/delayed_calls.hpp"
#include "service_keys.hpp"

namespace rw::game {
namespace {

// DefaultValues and the getters share these names, so a key changed here changes for both.
constexpr std::string_view kTimerKey = "show_ads_ab_test_timer_available";
constexpr std::string_view kStartStageLvKey = "show_ads_ab_test_showstagelv_available";
constexpr std::string_view kStageSelectKey = "stage_select_ab_test_param";
constexpr std::string_view kPlayTimeKey = "playtime_ab_test_param";
constexpr std::string_view kStartDayKey = "interstitial_start_day_ab_test_param";
constexpr std::string_view kStartTimingKey = "interstitial_start_timing_ab_test_param";

// Limits only the last wait in Initialize; the dependency check and the fetch come before it and
// are not counted. The log text there spells out the 10, so the two must change together.
constexpr double kStartupTimeoutSeconds = 10;
// Also written out as 5 in the log text of WaitReadyShowInterstitial.
constexpr double kInterstitialWaitSeconds = 5;

// Zeros for the numeric keys and an empty text for the stage selection, which is read through
// StringValue. Initialize counts the remote configuration as ready only once these have been
// stored.
ConfigDefaults DefaultValues() {
  return {
      {std::string(kTimerKey), int32_t{0}},          {std::string(kStartStageLvKey), int32_t{0}},
      {std::string(kStageSelectKey), std::string()}, {std::string(kPlayTimeKey), int32_t{0}},
      {std::string(kStartDayKey), int32_t{0}},       {std::string(kStartTimingKey), int32_t{0}},
  };
}

// At least three digits: 7 -> 007, 1234 -> 1234.
std::string LevelText(int level) {
  // Sixteen bytes hold any 32-bit int: a sign, ten digits and the terminator take 12.
  char text[16];
  std::snprintf(text, sizeof text, "%03d", level);
  return text;
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

// ---- life -----------------------------------------------------------------------------------

void SdkManager::Update() {
  // Both formats count as one state, so a change from one ad to the other within a frame is not
  // taken for a close.
  const bool shown = IsShowInterstitial() || IsShowReward();
  // A second tap on the close button, or a finger still down on the ad, would otherwise land
  // on the button or the hand under it.
  if (fullscreenAdShown_ && !shown)
    if (InputSystem* input = GetScene().System<InputSystem>())
      input->ShieldAfterOverlay(kTouchGuardSeconds);
  // Stored after the test, so the guard is asked for only on the frame that first sees the ad
  // gone.
  fullscreenAdShown_ = shown;
}

void SdkManager::Awake() {
  // This handle and delayed_ are set before any service is resolved, because ScheduleLoad uses
  // both and may be called from the ad service's callback thread.
  self_ = ObjectHandle();
  delayed_ = &GetScene().Delayed();
  ResolveServices();
  // Not final: Initialize resolves again, so services that join the scene after Awake are still
  // found.
  if (services_ == &NoServices())
    log::Error(
        "SdkManager: this host has no outside services; ads, remote values and analytics are off");
  if (auto* lifecycle = GetScene().System<AppLifecycle>()) {
    lifecycle->Subscribe(self_, [this](bool foreground) {
      // Attribution is connected again on each return to the foreground, besides the connection
      // made by Initialize.
      if (foreground) AttributionConnect();
    });
  }
}

void SdkManager::ResolveServices() {
  // Once real services are found, further calls return here. Awake and Initialize can therefore
  // both call this without taking a second subscriber id, which would leave the first one behind
  // in OnDestroy.
  if (services_ != &NoServices()) return;
  Services* found = GetScene().System<Services>();
  if (!found) return;
  services_ = found;
  if (services_->ads) subscriber_ = services_->ads->NewSubscriber();
}

void SdkManager::OnDestroy() {
  // Services that are already gone have stopped their threads and call nobody.
  if (GetScene().System<Services>() != services_) return;
  // All ad subscriptions of this class are made under this one id.
  if (services_->ads) services_->ads->RemoveSubscriber(subscriber_);
  // The request was given this object as its listener, so it is withdrawn before the object goes
  // away. The flag is raised only on the iOS path.
  if (services_->progression && trackingRequested_)
    services_->progression->CancelTrackingAuthorization(*this);
}

// ---- start-up -------------------------------------------------------------------------------

Task<> SdkManager::Initialize() {
  const DestroyToken token = GetDestroyToken();
  if (initializeStarted_) {
    // A second caller waits for the start-up already under way instead of starting another.
    co_await WaitUntil([this] { return isInitialized; }, token);
    co_return;
  }
  // Raised before the first co_await, so a call made while this one is suspended takes the waiting
  // branch above.
  initializeStarted_ = true;
  ResolveServices();

  AttributionConnect();

  if (services_->progression) {
    // On iOS analytics starts only when the consent answer arrives, and each of the four answers
    // starts it. On other platforms there is no question to wait for.
    if (services_->platform == DevicePlatform::IOS) {
      trackingRequested_ = true;
      services_->progression->RequestTrackingAuthorization(*this);
    } else {
      InitializeProgressionService();
    }
  }

  StartMediation();

  // Shared ownership, because a continuation on the worker thread may still write here after the
  // readiness wait has timed out and this coroutine has ended.
  auto startup = std::make_shared<StartupState>();
  if (RemoteConfig* remote = services_->remoteConfig) {
    // The continuation captures the shared state and the service but not this, so it does not
    // depend on the component being alive. A failed check is turned into a status and logged
    // inside OnDependenciesChecked.
    ServiceTask<void> checked = remote->CheckAndFixDependencies().ContinueWith(
        [startup, remote](const ServiceTask<DependencyStatus>& check) {
          OnDependenciesChecked(startup, *remote, check);
        });
    // Named, not written inside the co_await: GCC 12 destroys a capturing lambda temporary
    // of a co_await expression twice.
    auto checkDone = [checked] { return checked.IsCompleted(); };
    co_await WaitUntil(checkDone, token);
    if (!checked.Succeeded())
      log::Error("SdkManager: the dependency check failed: " + checked.Error());
    // The defaults may still be on their way to storage at this point; the readiness wait below
    // looks for them.
    co_await FetchDataAsync();
  }

  AdMediation* ads = services_->ads;
  // Ready means that the mediation callback has run to its end, the service itself reports being
  // initialized, and the remote defaults are stored. Where ads or remote configuration are absent
  // this stays false, and start-up ends by the timeout.
  auto ready = [&] {
    return isMediationInitialized.load() && ads && ads->IsInitialized() &&
           startup->isRemoteConfigInitialized.load();
  };
  if (!co_await WaitUntil(ready, Timeout{kStartupTimeoutSeconds}, token)) {
    log::Error("SdkManager: the services were not ready within 10 seconds");
    log::Info(std::string("SdkManager readiness: mediation flag ") +
              TrueFalse(isMediationInitialized.load()) + ", mediation service " +
              TrueFalse(ads && ads->IsInitialized()) + ", remote configuration " +
              TrueFalse(startup->isRemoteConfigInitialized.load()));
  }
  // Raised after a timeout too, so the game goes on with whatever is there and second callers
  // waiting above are released.
  isInitialized = true;
}

void SdkManager::InitializeProgressionService() {
  if (services_->progression) services_->progression->Initialize();
}

void SdkManager::StartMediation() {
  // Lowered before subscribing, so this reset cannot overwrite a flag that an early callback has
  // already raised.
  isMediationInitialized = false;
  AdMediation* ads = services_->ads;
  if (!ads) return;
  // May run on the service's callback thread.
  ads->SubscribeSdkInitialized(subscriber_, [this] {
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeRewardedAds();
    // Raised last, so whoever sees it finds the handlers of all three formats subscribed.
    isMediationInitialized = true;
  });
  // The key and the subscription both come before InitializeSdk, so its completion notice finds a
  // listener.
  ads->SetSdkKey(service_keys::kMediationSdkKey);
  ads->InitializeSdk();
}

// Worker thread.
void SdkManager::OnDependenciesChecked(const std::shared_ptr<StartupState>& state,
                                       RemoteConfig& remote,
                                       const ServiceTask<DependencyStatus>& check) {
  // A check that did not succeed counts as UnavailableOther, and its result is not read.
  const DependencyStatus status =
      check.Succeeded() ? check.Result() : DependencyStatus::UnavailableOther;
  state->dependencyStatus = status;
  if (status != DependencyStatus::Available) {
    log::Error("Could not resolve all service dependencies: " +
               std::string(DependencyStatusName(status)));
    // Leaves isRemoteConfigInitialized down, so the readiness wait in Initialize runs to its
    // timeout.
    return;
  }
  // Not awaited: the readiness wait sees the flag.
  (void)remote.SetDefaults(DefaultValues()).ContinueWith([state](const ServiceTask<void>& stored) {
    if (stored.Succeeded())
      state->isRemoteConfigInitialized = true;
    else
      log::Error("SdkManager: the remote configuration defaults were not stored: " +
                 stored.Error());
  });
}

// Asks for the remote values and suspends until FetchComplete has run. Activation is started there
// but not awaited, so freshly fetched values may take effect after this has returned.
Task<> SdkManager::FetchDataAsync() {
  RemoteConfig* remote = services_->remoteConfig;
  if (!remote) co_return;
  ServiceTask<void> done = remote->Fetch(std::chrono::duration<double>(0))
                               .ContinueWith([remote](const ServiceTask<void>& fetch) {
                                 FetchComplete(*remote, fetch);
                               });
  auto fetchDone = [done] { return done.IsCompleted(); };  // named: see Initialize
  co_await WaitUntil(fetchDone, GetDestroyToken());
}

// Worker thread.
void SdkManager::FetchComplete(RemoteConfig& remote, const ServiceTask<void>& fetchTask) {
  if (fetchTask.IsCanceled())
    log::Info("Fetch canceled.");
  else if (fetchTask.IsFaulted())
    log::Info("Fetch encountered an error.");
  else
    log::Info("Fetch completed successfully!");

  // The task's outcome above is only logged; whether the values are activated depends on the
  // status the service itself recorded.
  const FetchInfo info = remote.Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
      (void)remote.Activate().ContinueWith([info](const ServiceTask<bool>&) {
        // Uses a copy of info, since this may run after FetchComplete has returned.
        log::Info("Remote data loaded and ready (last fetch time " + DateTimeText(info.fetchTime) +
                  ").");
      });
      break;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        log::Info("Fetch throttled until " + DateTimeText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        log::Info("Fetch failed for unknown reason");
      break;
    case LastFetchStatus::Pending:
      log::Info("Latest Fetch call still pending.");
      break;
  }
}

// ---- remote values --------------------------------------------------------------------------

int64_t SdkManager::LongValue(std::string_view key) const {
  // Without a remote configuration each number reads as 0, the same as its stored default.
  RemoteConfig* remote = services_->remoteConfig;
  return remote ? remote->GetValue(key).LongValue() : 0;
}

int64_t SdkManager::GetShowAdsTimeConfigLongValue() const {
  return LongValue(kTimerKey);
}
int64_t SdkManager::GetShowAdsStartStageLvLongValue() const {
  return LongValue(kStartStageLvKey);
}
int64_t SdkManager::GetPlayTimeLongValue() const {
  return LongValue(kPlayTimeKey);
}
int64_t SdkManager::GetInterstitialStartDayLongValue() const {
  return LongValue(kStartDayKey);
}

std::string SdkManager::GetStageSelectConfigStringValue() const {
  // Falls back to the empty text, which is also the stored default.
  RemoteConfig* remote = services_->remoteConfig;
  return remote ? remote->GetValue(kStageSelectKey).StringValue() : std::string();
}

bool SdkManager::CanStartMaxInterstitial(int stageLv) const {
  // The remote value is compared with the stage number, and the bound is included: with 3
  // configured, stage 2 is refused and stage 3 passes. The default 0 lets through every stage from
  // 0 up.
  return static_cast<int64_t>(stageLv) >= GetInterstitialStartDayLongValue();
}

// ---- ad formats -----------------------------------------------------------------------------

void SdkManager::Subscribe(AdFormat format, AdEvent event, AdHandlerMethod handler) {
  // Wraps a member function as the service's callback. No test for ads is needed, because the
  // callers run from the mediation callback, which StartMediation sets up only when the service
  // exists.
  services_->ads->Subscribe(subscriber_, format, event,
                            [this, handler](const AdNotification& n) { (this->*handler)(n); });
}

void SdkManager::InitializeInterstitialAds() {
  Subscribe(AdFormat::Interstitial, AdEvent::Loaded, &SdkManager::OnInterstitialLoadedEvent);
  Subscribe(AdFormat::Interstitial, AdEvent::LoadFailed, &SdkManager::OnInterstitialFailedEvent);
  Subscribe(AdFormat::Interstitial, AdEvent::DisplayFailed,
            &SdkManager::InterstitialFailedToDisplayEvent);
  Subscribe(AdFormat::Interstitial, AdEvent::Hidden, &SdkManager::OnInterstitialDismissedEvent);
  Subscribe(AdFormat::Interstitial, AdEvent::RevenuePaid,
            &SdkManager::OnInterstitialRevenuePaidEvent);
  // Comes after the subscriptions, so the outcome of this first load reaches the handlers.
  LoadInterstitial();
}

// Unlike the other two formats this one makes no load call; the banner is created here, and
// SetActiveBannerVisibility shows or hides it later.
void SdkManager::InitializeBannerAds() {
  Subscribe(AdFormat::Banner, AdEvent::Loaded, &SdkManager::OnBannerAdLoadedEvent);
  Subscribe(AdFormat::Banner, AdEvent::LoadFailed, &SdkManager::OnBannerAdFailedEvent);
  Subscribe(AdFormat::Banner, AdEvent::Clicked, &SdkManager::OnBannerAdClickedEvent);
  Subscribe(AdFormat::Banner, AdEvent::RevenuePaid, &SdkManager::OnBannerAdRevenuePaidEvent);
  AdMediation& ads = *services_->ads;
  ads.CreateBanner(service_keys::kBannerAdUnitId, BannerPosition::BottomCenter);
  ads.SetBannerBackgroundColor(service_keys::kBannerAdUnitId, ColorRgba{0, 0, 0, 1});
}

void SdkManager::InitializeRewardedAds() {
  Subscribe(AdFormat::Rewarded, AdEvent::Loaded, &SdkManager::OnRewardedAdLoadedEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::LoadFailed, &SdkManager::OnRewardedAdFailedEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::DisplayFailed,
            &SdkManager::OnRewardedAdFailedToDisplayEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::Displayed, &SdkManager::OnRewardedAdDisplayedEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::Clicked, &SdkManager::OnRewardedAdClickedEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::Hidden, &SdkManager::OnRewardedAdDismissedEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::ReceivedReward,
            &SdkManager::OnRewardedAdReceivedRewardEvent);
  Subscribe(AdFormat::Rewarded, AdEvent::RevenuePaid, &SdkManager::OnRewardedAdRevenuePaidEvent);
  // As with interstitials, the first load waits until the handlers are in place.
  LoadRewardedAd();
}

void SdkManager::LoadInterstitial() {
  if (services_->ads) services_->ads->LoadInterstitial(service_keys::kInterstitialAdUnitId);
}

void SdkManager::LoadRewardedAd() {
  if (services_->ads) services_->ads->LoadRewardedAd(service_keys::kRewardedAdUnitId);
}

bool SdkManager::IsInterstitialReady() const {
  return services_->ads && services_->ads->IsInterstitialReady(service_keys::kInterstitialAdUnitId);
}

// Does not check that an ad is loaded; a caller learns that from IsInterstitialReady.
void SdkManager::StartMaxInterstitial() {
  if (!isAdsOn) return;
  // Without a mediation service nothing would ever lower the flag.
  if (!services_->ads) return;
  // Raised before the show call, because a failure or close may be reported on another thread at
  // once, and that lowering must come after this.
  isShowInterstitial = true;
  services_->ads->ShowInterstitial(service_keys::kInterstitialAdUnitId);
}

// Only waits; showing is left to StartMaxInterstitial. The outcome is not returned, so after the
// co_await a caller has to ask IsInterstitialReady whether the ad came.
Task<> SdkManager::WaitReadyShowInterstitial() {
  auto ready = [this] { return IsInterstitialReady(); };
  if (!co_await WaitUntil(ready, Timeout{kInterstitialWaitSeconds}, GetDestroyToken())) {
    log::Error("SdkManager: no interstitial became ready within 5 seconds");
    log::Info("IsInterstitial Not Ready");
  }
}

void SdkManager::SetActiveBannerVisibility(bool active) {
  if (!isAdsOn || !services_->ads) return;
  if (active)
    services_->ads->ShowBanner(service_keys::kBannerAdUnitId);
  else
    services_->ads->HideBanner(service_keys::kBannerAdUnitId);
}

// Tests the ads switch only; whether an ad is loaded is decided in ShowRewardedAd.
void SdkManager::StartMaxReward() {
  if (isAdsOn) ShowRewardedAd();
}

void SdkManager::ShowRewardedAd() {
  if (!services_->ads) return;
  AdMediation& ads = *services_->ads;
  // Tested before the flag is raised: with nothing to show, IsShowReward must stay false, or
  // Update would go on treating an ad as open.
  if (!ads.IsRewardedAdReady(service_keys::kRewardedAdUnitId)) return;
  isShowReward = true;
  ads.ShowRewardedAd(service_keys::kRewardedAdUnitId);
}

// Callback thread. Capped back-off: 2, 4, 8, 16, 32, then 64 seconds.
double SdkManager::NextRetryDelay(std::atomic<int32_t>& attempt) {
  // The increment is atomic and returns this caller's own count. The cap applies to the exponent
  // and not to the counter: the first failure gives 2^1 = 2 seconds, and the ninth gives 2^6 = 64
  // while the counter stands at 9.
  const int32_t tries = ++attempt;
  return std::pow(2.0, std::min(6, tries));
}

void SdkManager::ScheduleLoad(double retryDelay, std::string name, void (SdkManager::*load)()) {
  // The failure handlers may run on the callback thread; posting moves the later load to the main
  // thread. The lambda holds a plain this, and self_ goes along to name the object the call
  // belongs to.
  delayed_->Post(
      static_cast<float>(retryDelay), std::move(name), [this, load] { (this->*load)(); }, self_);
}

void SdkManager::OnInterstitialLoadedEvent(const AdNotification&) {
  log::Info("Interstitial loaded");
  // Ends the series of waits, so the next failure starts again at 2 seconds.
  interstitialRetryAttempt = 0;
}

void SdkManager::OnInterstitialFailedEvent(const AdNotification& n) {
  const double retryDelay = NextRetryDelay(interstitialRetryAttempt);
  log::Info("Interstitial failed to load with error code: " +
            std::string(AdErrorCodeName(n.error.code)));
  isShowInterstitial = false;
  ScheduleLoad(retryDelay, "LoadInterstitial", &SdkManager::LoadInterstitial);
}

void SdkManager::InterstitialFailedToDisplayEvent(const AdNotification& n) {
  log::Info("Interstitial failed to display with error code: " +
            std::string(AdErrorCodeName(n.error.code)));
  isShowInterstitial = false;
  // A failed display is not a failed load, so the next ad is requested without a delay and the
  // retry counter stays as it is.
  LoadInterstitial();
}

void SdkManager::OnInterstitialDismissedEvent(const AdNotification&) {
  log::Info("Interstitial dismissed");
  // Update sees this fall on a later frame and then asks for the touch guard, provided no rewarded
  // ad is showing.
  isShowInterstitial = false;
  // Requested as soon as the ad closes, on the thread that brought the notification.
  LoadInterstitial();
}

void SdkManager::OnInterstitialRevenuePaidEvent(const AdNotification& n) {
  log::Info("Interstitial revenue paid");
  TrackAdRevenue(n.info);
}

void SdkManager::OnBannerAdLoadedEvent(const AdNotification&) {
  log::Info("Banner ad loaded");
}

// Logs only; the delayed retries of this class cover the two full-screen formats.
void SdkManager::OnBannerAdFailedEvent(const AdNotification& n) {
  log::Info("Banner ad failed to load with error code: " +
            std::string(AdErrorCodeName(n.error.code)));
}

void SdkManager::OnBannerAdClickedEvent(const AdNotification&) {
  log::Info("Banner ad clicked");
}

void SdkManager::OnBannerAdRevenuePaidEvent(const AdNotification& n) {
  log::Info("Banner ad revenue paid");
  TrackAdRevenue(n.info);
}

void SdkManager::OnRewardedAdLoadedEvent(const AdNotification&) {
  log::Info("Rewarded ad loaded");
  rewardedRetryAttempt = 0;
}

void SdkManager::OnRewardedAdFailedEvent(const AdNotification& n) {
  // Uses a counter of its own, so trouble with interstitials does not lengthen the waits for
  // rewarded ads.
  const double retryDelay = NextRetryDelay(rewardedRetryAttempt);
  log::Info("Rewarded ad failed to load with error code: " +
            std::string(AdErrorCodeName(n.error.code)));
  isShowReward = false;
  ScheduleLoad(retryDelay, "LoadRewardedAd", &SdkManager::LoadRewardedAd);
}

void SdkManager::OnRewardedAdFailedToDisplayEvent(const AdNotification& n) {
  log::Info("Rewarded ad failed to display with error code: " +
            std::string(AdErrorCodeName(n.error.code)));
  isShowReward = false;
  LoadRewardedAd();
}

// Has no flag to set, because ShowRewardedAd raised isShowReward before the ad appeared.
void SdkManager::OnRewardedAdDisplayedEvent(const AdNotification&) {
  log::Info("Rewarded ad displayed");
}

void SdkManager::OnRewardedAdClickedEvent(const AdNotification&) {
  log::Info("Rewarded ad clicked");
}

void SdkManager::OnRewardedAdDismissedEvent(const AdNotification&) {
  log::Info("Rewarded ad dismissed");
  // Lowered at the close and not at the reward notification, so IsShowReward holds until the ad is
  // gone.
  isShowReward = false;
  LoadRewardedAd();
}

void SdkManager::OnRewardedAdReceivedRewardEvent(const AdNotification&) {
  log::Info("Rewarded ad received reward");
}

void SdkManager::OnRewardedAdRevenuePaidEvent(const AdNotification& n) {
  log::Info("Rewarded ad revenue paid");
  TrackAdRevenue(n.info);
}

// ---- analytics and attribution -----------------------------------------------------------

void SdkManager::ProgressionStartStage(int stageLevel) {
  // The padded number keeps names in stage order when sorted as text up to 999: Stage007 comes
  // before Stage012.
  if (services_->progression)
    services_->progression->AddProgressionEvent(ProgressionStatus::Start,
                                                "Stage" + LevelText(stageLevel));
}

void SdkManager::ProgressionCompleteStage(int stageLevel) {
  if (services_->progression)
    services_->progression->AddProgressionEvent(ProgressionStatus::Complete,
                                                "Stage" + LevelText(stageLevel));
}

void SdkManager::ProgressionStageFail(int stageLevel) {
  // Repeated failures give one event until ClearFlagForStage lowers the flag. The flag is raised
  // even when there is no analytics service.
  if (_isSendProgressionFailFlag) return;
  if (services_->progression)
    services_->progression->AddProgressionEvent(ProgressionStatus::Fail,
                                                "Stage" + LevelText(stageLevel));
  _isSendProgressionFailFlag = true;
}

void SdkManager::SendEventStageStart(int stageLv) {
  if (services_->events) services_->events->LogEvent("StageStart" + LevelText(stageLv));
}

void SdkManager::SendEventStageFail(int stageLv) {
  // Guarded by a separate flag, so this event and the one from ProgressionStageFail do not silence
  // each other, whichever is sent first.
  if (_isSendEventFailFlag) return;
  if (services_->events) services_->events->LogEvent("StageFail" + LevelText(stageLv));
  _isSendEventFailFlag = true;
}

void SdkManager::SendEventStageClear(int stageLv) {
  if (!services_->events) return;
  // Two events, one counting clears over all stages and one for this stage: stage 7 sends
  // StageClear and StageClear007.
  services_->events->LogEvent("StageClear");
  services_->events->LogEvent("StageClear" + LevelText(stageLv));
}

void SdkManager::SendEventShowAds(int intCount) {
  if (!services_->events) return;
  services_->events->LogEvent("Int_Impression");
  // The count is not padded as stage numbers are: 7 gives Int_Impression7.
  services_->events->LogEvent("Int_Impression" + std::to_string(intCount));
}

void SdkManager::SendEventShowRewardAds(int rwdCount) {
  // Sends the numbered event alone, without the overall one that interstitials have.
  if (services_->events) services_->events->LogEvent("Rwd_Impression" + std::to_string(rwdCount));
}

// May run on the ad service's callback thread.
void SdkManager::TrackAdRevenue(const AdInfo& adInfo) {
  // The revenue handlers of all three formats end here. It writes no member, so it shares no
  // changing state with the main thread.
  if (!services_->events) return;
  // Platform and currency are fixed texts; the other values come from the notification.
  const EventParameter parameters[] = {
      {"ad_platform", std::string("AppLovin")},
      {"ad_source", adInfo.networkName},
      {"ad_unit_name", adInfo.adUnitIdentifier},
      {"ad_placement", adInfo.placement},
      {"ad_format", adInfo.adFormat},
      {"value", adInfo.revenue},
      {"currency", std::string("USD")},
  };
  services_->events->LogEvent("ad_impression", parameters);
}

// Lowers both once-only guards together. It has to run between stages, or a failure in the next
// one goes unreported.
void SdkManager::ClearFlagForStage() {
  _isSendProgressionFailFlag = false;
  _isSendEventFailFlag = false;
}

void SdkManager::AttributionConnect() {
  if (services_->attribution) services_->attribution->Connect(service_keys::kAttributionSdkKey);
}

}  // namespace rw::game
