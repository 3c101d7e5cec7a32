#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/math.hpp"

namespace rw {

enum class AdFormat { Interstitial, Banner, Rewarded };

// The notifications the mediation service sends per ad format. Not every format sends every
// kind: banners are never displayed, hidden or rewarded.
enum class AdEvent {
  Loaded,
  LoadFailed,
  DisplayFailed,
  Displayed,
  Clicked,
  Hidden,
  ReceivedReward,
  RevenuePaid,
};

// The service's error codes; handlers print them by name.
enum class AdErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  AdDisplayFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  InvalidAdUnitId,
};
std::string_view AdErrorCodeName(AdErrorCode code);
std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name);

enum class BannerPosition { TopCenter, BottomCenter };

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // "INTER", "BANNER" or "REWARDED"
  std::string networkName;
  std::string placement;
  double revenue = 0;
};

struct AdErrorInfo {
  AdErrorCode code = AdErrorCode::Unspecified;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// What one notification carries; which members are filled depends on the event (error for
// the failures, reward for the reward, info for the others).
struct AdNotification {
  std::string adUnitIdentifier;
  AdInfo info;
  AdErrorInfo error;
  AdReward reward;
};

using AdHandler = std::function<void(const AdNotification&)>;

// Identifies one subscriber's handlers so they can be removed together.
using AdSubscriberId = uint64_t;

// The ad mediation service. Notifications may arrive on a callback thread of the service's
// own, so handlers must only touch thread-safe state. Unless said otherwise, operations may be
// called from any thread; the Show operations belong to the main thread, as they put the ad
// on screen.
class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // A fresh id for Subscribe and RemoveSubscriber.
  virtual AdSubscriberId NewSubscriber() = 0;
  // Removes every handler of `subscriber` and refuses further subscriptions under it. When it
  // returns, none of those handlers runs or will run again (one that is running is waited for).
  virtual void RemoveSubscriber(AdSubscriberId subscriber) = 0;

  virtual void SubscribeSdkInitialized(AdSubscriberId subscriber,
                                       std::function<void()> handler) = 0;
  virtual void Subscribe(AdSubscriberId subscriber, AdFormat format, AdEvent event,
                         AdHandler handler) = 0;

  virtual void SetSdkKey(std::string_view sdkKey) = 0;
  // Starts the service; the initialised notification follows once it is up.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(std::string_view adUnitId) = 0;
  virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
  virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement = {},
                                std::string_view customData = {}) = 0;

  virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
  virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
  virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement = {},
                              std::string_view customData = {}) = 0;

  // Banners start hidden; the service loads and refreshes them itself.
  virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(std::string_view adUnitId, ColorRgba color) = 0;
  virtual void ShowBanner(std::string_view adUnitId) = 0;
  virtual void HideBanner(std::string_view adUnitId) = 0;
};

}  // namespace rw
