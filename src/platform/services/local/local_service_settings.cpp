/*
 * Turns a JSON settings text into LocalServiceSettings and reports the first fault with the path
 * of its key. ParseLocalServiceSettings starts from a default structure and hands it through
 * nested ObjectReaders, so a key left out keeps its default. A bad value or an unknown key throws
 * SettingsError, which ends the whole parse and becomes the caller's error text.
 * LoadLocalServiceSettings adds the file reading and falls back to the defaults on failure.
 */
#include "platform/services/local/local_service_settings.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/file/file_io.hpp"
#include "platform/json/json_document.hpp"
#include "platform/log/log.hpp"

namespace rw {

using Json = nlohmann::json;

namespace {

// Thrown from any depth of the readers and caught in ParseLocalServiceSettings, so it does not
// leave this file.
struct SettingsError {
  std::string message;
};

// Formats range limits for messages. Whole numbers go through an integer because a stream's six
// digits would show 1000000 as 1e+06; the 1e15 bound keeps the cast within long long.
std::string NumberText(double d) {
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream text;
  text << d;
  return text.str();
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw SettingsError{"'" + path + "' " + what};
}

// Reads the members of one JSON object; every key of the object must be one that a reader
// asked for, so a misspelt setting is reported instead of silently ignored.
class ObjectReader {
 public:
  // Keeps a reference to the JSON, which must outlive the reader. The check comes first because
  // the key lookups and the walk in Done rely on an object.
  ObjectReader(const Json& json, std::string path) : json_(json), path_(std::move(path)) {
    if (!json_.is_object()) throw SettingsError{Where() + "must be an object"};
  }

  template <class Fn>
  void Member(const std::string& key, Fn read) {
    // Noted even when the key is absent, since this list is what Done accepts. An absent key skips
    // the callback and leaves the target unchanged, whereas an explicit null reaches it and fails
    // the type check.
    known_.push_back(key);
    auto it = json_.find(key);
    if (it != json_.end()) read(*it, Child(key));
  }
  void Number(const std::string& key, double& value, double min, double max) {
    Member(key, [&](const Json& v, const std::string& path) {
      if (!v.is_number()) Fail(path, "must be a number");
      const double d = v.get<double>();
      // Both limits are allowed, so a fill of 0 or 1 passes. The target is assigned only after the
      // check.
      if (d < min || d > max)
        Fail(path, "must be between " + NumberText(min) + " and " + NumberText(max));
      value = d;
    });
  }
  void Integer(const std::string& key, int64_t& value, int64_t min, int64_t max) {
    Member(key, [&](const Json& v, const std::string& path) {
      // An unsigned value above the signed range would wrap in get<int64_t>.
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX))
        Fail(path, "must be a whole number");
      // A value written as 3.0 is a floating-point number in JSON terms and has been refused by
      // now, so nothing is rounded here.
      const int64_t i = v.get<int64_t>();
      if (i < min || i > max)
        Fail(path, "must be between " + std::to_string(min) + " and " + std::to_string(max));
      value = i;
    });
  }
  void Flag(const std::string& key, bool& value) {
    Member(key, [&](const Json& v, const std::string& path) {
      if (!v.is_boolean()) Fail(path, "must be true or false");
      value = v.get<bool>();
    });
  }
  void Text(const std::string& key, std::string& value) {
    Member(key, [&](const Json& v, const std::string& path) {
      if (!v.is_string()) Fail(path, "must be a text");
      value = v.get<std::string>();
    });
  }
  // A value that is not text and a name that parse does not know end in the same message. Callers
  // spell out E because it cannot be deduced when parse is a plain function.
  template <class E>
  void Name(const std::string& key, E& value,
            const std::function<std::optional<E>(std::string_view)>& parse,
            const std::string& choices) {
    Member(key, [&](const Json& v, const std::string& path) {
      std::optional<E> e = v.is_string() ? parse(v.get<std::string>()) : std::nullopt;
      if (!e) Fail(path, "must be one of " + choices);
      value = *e;
    });
  }
  template <class Fn>
  void Object(const std::string& key, Fn read) {
    Member(key, [&](const Json& v, const std::string& path) {
      ObjectReader inner(v, path);
      read(inner);
      // Checks for leftover keys once the callback has read its members, so callbacks need not
      // call Done themselves.
      inner.Done();
    });
  }
  // Must run after all the reads, or a valid key not yet asked for would be reported. A stray key
  // "fil" under "mediation" gives "'mediation.fil' is not a setting".
  void Done() const {
    for (auto it = json_.begin(); it != json_.end(); ++it)
      if (std::find(known_.begin(), known_.end(), it.key()) == known_.end())
        Fail(Child(it.key()), "is not a setting");
  }
  const Json& Raw() const { return json_; }
  // Joins the path with dots, as in "mediation.banner.fill"; the root has an empty path, so
  // top-level keys get no leading dot.
  std::string Child(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
  }

 private:
  std::string Where() const { return path_.empty() ? "the file " : "'" + path_ + "' "; }
  const Json& json_;
  std::string path_;
  std::vector<std::string> known_;
};

// Builds a parser for Name from a list of names. The returned function owns the map, so it may
// outlive this call; matching is exact, including case.
template <class E>
std::function<std::optional<E>(std::string_view)> Table(
    std::map<std::string, E, std::less<>> names) {
  return [names = std::move(names)](std::string_view name) -> std::optional<E> {
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
  };
}

// Text for the error message alone; AdErrorCodeFromName decides which names are accepted.
const std::string kErrorCodes =
    "Unspecified, NoFill, AdLoadFailed, AdDisplayFailed, NetworkError, NetworkTimeout, NoNetwork, "
    "FullscreenAdAlreadyShowing, FullscreenAdNotReady, InvalidAdUnitId";

// Serves both full-screen formats. The values already in s act as the defaults, so a rewarded
// section without a countdown keeps its 10 seconds while an interstitial one keeps 5.
void ReadFullscreen(ObjectReader& r, LocalFullscreenAdSettings& s) {
  r.Number("latency", s.latency, 0, 3600);
  r.Number("fill", s.fill, 0, 1);
  r.Name<AdErrorCode>("failureCode", s.failureCode, AdErrorCodeFromName, kErrorCodes);
  r.Number("displayFailRate", s.displayFailRate, 0, 1);
  r.Name<AdErrorCode>("displayFailureCode", s.displayFailureCode, AdErrorCodeFromName, kErrorCodes);
  r.Number("countdown", s.countdown, 0, 3600);
  r.Number("revenue", s.revenue, 0, 1e6);
  r.Text("network", s.network);
}

void ReadBanner(ObjectReader& r, LocalBannerSettings& s) {
  r.Number("latency", s.latency, 0, 3600);
  r.Number("fill", s.fill, 0, 1);
  r.Name<AdErrorCode>("failureCode", s.failureCode, AdErrorCodeFromName, kErrorCodes);
  // Starts at 1, unlike the latency, so the strip cannot be set to reload without a pause.
  r.Number("refresh", s.refresh, 1, 86400);
  r.Number("revenue", s.revenue, 0, 1e6);
  r.Text("network", s.network);
}

void ReadMediation(ObjectReader& r, LocalMediationSettings& s) {
  r.Number("initDelay", s.initDelay, 0, 3600);
  r.Flag("neverReady", s.neverReady);
  // Integer works on int64_t, so the seed passes through a wider local. The range check makes the
  // cast back lossless, and an absent key returns the old seed.
  int64_t seed = s.seed;
  r.Integer("seed", seed, 0, UINT32_MAX);
  s.seed = static_cast<uint32_t>(seed);
  r.Object("interstitial", [&](ObjectReader& o) { ReadFullscreen(o, s.interstitial); });
  r.Object("rewarded", [&](ObjectReader& o) { ReadFullscreen(o, s.rewarded); });
  r.Object("banner", [&](ObjectReader& o) { ReadBanner(o, s.banner); });
}

// Stores every value as text: 10 becomes "10", true becomes "true", and a text is kept without its
// quotes. Objects are dumped compactly with sorted keys, so b:1, a:2 comes out with a first. A
// null is refused, and the list read replaces what out held.
void ReadRemoteValues(const Json& values, const std::string& path,
                      std::vector<std::pair<std::string, std::string>>& out) {
  if (!values.is_object()) Fail(path, "must be an object of keys and values");
  out.clear();
  for (auto it = values.begin(); it != values.end(); ++it) {
    const Json& v = it.value();
    std::string text;
    if (v.is_string())
      text = v.get<std::string>();
    else if (v.is_number() || v.is_boolean() || v.is_object() || v.is_array())
      text = v.dump();  // objects let a JSON value be written as JSON, not as escaped text
    else
      Fail(path + "." + it.key(), "must be a number, a text, true, false, an object or a list");
    out.emplace_back(it.key(), std::move(text));
  }
}

void ReadRemoteConfig(ObjectReader& r, LocalRemoteConfigSettings& s) {
  r.Name<DependencyStatus>(
      "dependencyStatus", s.dependencyStatus, DependencyStatusFromName,
      "Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, "
      "UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, "
      "UnavailableOther");
  r.Number("fetchLatency", s.fetchLatency, 0, 3600);
  r.Name<FetchOutcome>("fetchOutcome", s.fetchOutcome,
                       Table<FetchOutcome>({{"success", FetchOutcome::Success},
                                            {"error", FetchOutcome::Error},
                                            {"canceled", FetchOutcome::Canceled},
                                            {"pending", FetchOutcome::Pending}}),
                       "success, error, canceled, pending");
  // Widened for Integer as the seed is; the upper limit fits an int. A limit of 0 is allowed and
  // makes FinishFetch throttle every request that the cache does not answer.
  int64_t limit = s.throttleLimit;
  r.Integer("throttleLimit", limit, 0, 1000000);
  s.throttleLimit = static_cast<int>(limit);
  r.Number("throttleWindow", s.throttleWindow, 0, 1e9);
  // Uses Member rather than Object because these keys are free names, which Done would reject as
  // unknown settings.
  r.Member("values",
           [&](const Json& v, const std::string& path) { ReadRemoteValues(v, path, s.values); });
}

}  // namespace

// Chosen at compile time. An Apple build counts as Desktop unless ROPEWRAP_IOS is defined.
DevicePlatform LocalServiceSettings::NativePlatform() {
#if defined(__ANDROID__)
  return DevicePlatform::Android;
#elif defined(__APPLE__) && defined(ROPEWRAP_IOS)
  return DevicePlatform::IOS;
#else
  return DevicePlatform::Desktop;
#endif
}

bool ParseLocalServiceSettings(std::string_view text, LocalServiceSettings& settings,
                               std::string& error) {
  Json json;
  if (!ParseJson(text, json, error)) {
    error = "is not valid JSON: " + error;
    return false;
  }
  // Filled apart from the caller's structure, so a fault halfway leaves settings untouched. On
  // success the whole structure is replaced: keys missing from the text go back to their defaults,
  // not to the caller's earlier values.
  LocalServiceSettings s;
  try {
    ObjectReader root(json, "");
    root.Name<DevicePlatform>("platform", s.platform,
                              Table<DevicePlatform>({{"desktop", DevicePlatform::Desktop},
                                                     {"android", DevicePlatform::Android},
                                                     {"ios", DevicePlatform::IOS}}),
                              "desktop, android, ios");
    root.Name<TrackingAnswer>(
        "trackingAnswer", s.trackingAnswer,
        Table<TrackingAnswer>({{"NotDetermined", TrackingAnswer::NotDetermined},
                               {"Restricted", TrackingAnswer::Restricted},
                               {"Denied", TrackingAnswer::Denied},
                               {"Authorized", TrackingAnswer::Authorized}}),
        "NotDetermined, Restricted, Denied, Authorized");
    root.Object("mediation", [&](ObjectReader& r) { ReadMediation(r, s.mediation); });
    root.Object("remoteConfig", [&](ObjectReader& r) { ReadRemoteConfig(r, s.remoteConfig); });
    root.Object("vibrator", [&](ObjectReader& r) {
      r.Integer("apiLevel", s.vibrator.apiLevel, 1, 1000);
      r.Flag("supported", s.vibrator.supported);
    });
    // The root is not read through Object, so its leftover keys must be checked here, after the
    // last section.
    root.Done();
  } catch (const SettingsError& e) {
    error = e.message;
    return false;
  }
  settings = std::move(s);
  return true;
}

LocalServiceSettings LoadLocalServiceSettings(const std::filesystem::path& path, size_t maxBytes) {
  LocalServiceSettings settings;
  // No path is a normal case and logs nothing, unlike a file that cannot be used.
  if (path.empty()) return settings;
  std::string text;
  std::string error;
  if (!file::ReadRegular(path, maxBytes, text, error)) {
    log::Error("services: the settings file " + path.string() + " " + error +
               "; running on the default settings");
    // Nothing has written to settings yet, so these are the defaults.
    return settings;
  }
  if (!ParseLocalServiceSettings(text, settings, error)) {
    log::Error("services: settings file " + path.string() + ": " + error +
               "; running on the default settings");
    return LocalServiceSettings{};
  }
  log::Lifecycle("services: settings from " + path.string());
  return settings;
}

// Removes the delays and leaves the rest at the defaults, including fill, display failures, banner
// refresh and the fetch limit. The platform is set outright, so a build for a phone also reports
// Desktop.
LocalServiceSettings InstantLocalServices(double interstitialCountdown, double rewardedCountdown) {
  LocalServiceSettings s;
  s.platform = DevicePlatform::Desktop;
  s.mediation.initDelay = 0;
  s.mediation.interstitial.latency = 0;
  s.mediation.interstitial.countdown = interstitialCountdown;
  s.mediation.rewarded.latency = 0;
  s.mediation.rewarded.countdown = rewardedCountdown;
  s.mediation.banner.latency = 0;
  s.remoteConfig.fetchLatency = 0;
  return s;
}

}  // namespace rw
