#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ad_mediation.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/services.hpp"

namespace rw {

// How the local services behave: the file that --services names (see docs/services.md).
// Delays are seconds of game time.

struct LocalFullscreenAdSettings {
  double latency = 0.5;  // from a load request to its answer
  double fill = 1.0;     // chance that a load brings an ad, 0..1
  AdErrorCode failureCode = AdErrorCode::NoFill;
  double displayFailRate = 0;  // chance that showing a loaded ad fails, 0..1
  AdErrorCode displayFailureCode = AdErrorCode::AdDisplayFailed;
  double countdown = 5;  // seconds on screen before the close button
  double revenue = 0.001;
  std::string network = "LocalNetwork";
};

struct LocalBannerSettings {
  double latency = 0.5;
  double fill = 1.0;
  AdErrorCode failureCode = AdErrorCode::NoFill;
  double refresh = 30;  // seconds between loads of the strip
  double revenue = 0.0001;
  std::string network = "LocalNetwork";
};

struct LocalMediationSettings {
  double initDelay = 0.5;
  bool neverReady = false;  // the service never reports that it is initialised
  uint32_t seed = 1;        // of the fill and display-failure draws
  LocalFullscreenAdSettings interstitial;
  LocalFullscreenAdSettings rewarded{.countdown = 10};
  LocalBannerSettings banner;
};

enum class FetchOutcome { Success, Error, Canceled, Pending };

struct LocalRemoteConfigSettings {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  double fetchLatency = 0.3;
  FetchOutcome fetchOutcome = FetchOutcome::Success;
  // At most `throttleLimit` server fetches in any `throttleWindow` seconds.
  int throttleLimit = 5;
  double throttleWindow = 3600;
  // The "server" values, as text (numbers in decimal, objects as their JSON text).
  std::vector<std::pair<std::string, std::string>> values;
};

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

// The desktop's stand-in for the device vibrator: which Android API level it reports and
// whether the device "supports vibration".
struct LocalVibratorSettings {
  int64_t apiLevel = 26;
  bool supported = true;
};

struct LocalServiceSettings {
  DevicePlatform platform = NativePlatform();
  TrackingAnswer trackingAnswer = TrackingAnswer::Authorized;
  LocalMediationSettings mediation;
  LocalRemoteConfigSettings remoteConfig;
  LocalVibratorSettings vibrator;

  static DevicePlatform NativePlatform();
};

// Services that answer at once (no start-up, load or fetch delay) on the desktop, for headless
// games that should take no longer than their own waits; the full-screen placeholders show
// their close buttons after the given seconds.
LocalServiceSettings InstantLocalServices(double interstitialCountdown, double rewardedCountdown);

// Parses settings text; on failure returns false with one line naming the key and the fault.
bool ParseLocalServiceSettings(std::string_view text, LocalServiceSettings& settings,
                               std::string& error);

// The settings file holds a few dozen values; a file this large is not one.
inline constexpr size_t kMaxServiceSettingsBytes = 1 << 20;

// The settings of `path`, or the defaults when `path` is empty. A file that is not a regular
// file (a FIFO, a device), is larger than `maxBytes`, cannot be read or is malformed is
// refused with one error line, and the defaults are used.
LocalServiceSettings LoadLocalServiceSettings(const std::filesystem::path& path,
                                              size_t maxBytes = kMaxServiceSettingsBytes);

}  // namespace rw
