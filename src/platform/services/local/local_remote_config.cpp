/*
 * Imitates a remote configuration store that works in two stages: a successful Fetch fills
 * fetched_, and Activate copies that to active_, where GetValue first sees it. GetValue falls back
 * to defaults_ for keys with no active value. Requests do their work or deliver their result on
 * the worker thread, while Info and GetValue answer directly on the calling thread. mutex_ guards
 * the state they share.
 */
#include "platform/services/local/local_remote_config.hpp"

namespace rw {
namespace {

// Defaults are stored as text like the remote values, so GetValue can treat both alike: the
// integer 7 becomes "7".
std::string DefaultText(const ConfigDefault& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  return std::get<std::string>(value);
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(const LocalRemoteConfigSettings& settings,
                                     ServiceThread& worker, const ServiceClock& clock)
    : worker_(worker), clock_(clock), settings_(settings) {}

ServiceTask<DependencyStatus> LocalRemoteConfig::CheckAndFixDependencies() {
  ServiceTaskSource<DependencyStatus> result(worker_);
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    // The status is taken at the call, so a later Configure does not alter an answer already
    // queued.
    status = settings_.dependencyStatus;
  }
  worker_.Post([result, status]() mutable { result.SetResult(status); });
  return result.Task();
}

ServiceTask<void> LocalRemoteConfig::SetDefaults(ConfigDefaults defaults) {
  ServiceTaskSource<void> result(worker_);
  worker_.Post([this, result, defaults = std::move(defaults)]() mutable {
    {
      std::lock_guard lock(mutex_);
      // Merges into the earlier defaults: a repeated key is overwritten, and keys not named here
      // stay.
      for (auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
    }
    result.SetResult();
  });
  return result.Task();
}

ServiceTask<void> LocalRemoteConfig::Fetch(std::chrono::duration<double> cacheExpiration) {
  ServiceTaskSource<void> result(worker_);
  double latency;
  {
    std::lock_guard lock(mutex_);
    // Set before the work is queued, so Info shows a pending fetch by the time the caller has its
    // task. The latency is also fixed here, while the outcome and throttle limits are read when
    // FinishFetch runs.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    latency = settings_.fetchLatency;
  }
  worker_.PostAfter(
      latency, [this, result, expiry = cacheExpiration.count()] { FinishFetch(result, expiry); });
  return result.Task();
}

void LocalRemoteConfig::FinishFetch(ServiceTaskSource<void> result, double cacheExpiration) {
  // Game time measures cache age and the throttle window; wall time goes into the timestamps that
  // Info reports.
  const double now = clock_.Now();
  const auto wallNow = std::chrono::system_clock::now();
  std::unique_lock lock(mutex_);
  // Values younger than the expiration come from the cache without asking the server.
  if (hasFetched_ && cacheExpiration > 0 && now - lastFetchGameTime_ < cacheExpiration) {
    info_.lastFetchStatus = LastFetchStatus::Success;
    // The mutex is not recursive, so it is released before the task completes, in case a
    // continuation calls back into this object.
    lock.unlock();
    result.SetResult();
    return;
  }
  // Times are appended in order, so the expired ones are at the front. With a window of 3600, a
  // fetch made at 100 stops counting at 3700.
  while (!serverFetchTimes_.empty() && now - serverFetchTimes_.front() >= settings_.throttleWindow)
    serverFetchTimes_.pop_front();
  if (static_cast<int>(serverFetchTimes_.size()) >= settings_.throttleLimit) {
    // The wait lasts until the oldest counted fetch leaves the window: made at 100, window 3600,
    // now 400 gives 3300 seconds. The list can be empty here when the limit is 0, and then a whole
    // window is reported.
    const double reopens = serverFetchTimes_.empty()
                               ? settings_.throttleWindow
                               : serverFetchTimes_.front() + settings_.throttleWindow - now;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Throttled;
    info_.throttledEndTime =
        wallNow + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(reopens));
    lock.unlock();
    result.SetError("fetch throttled");
    return;
  }
  // Counted before the outcome is known, so failed, canceled and pending fetches use up the limit
  // too; cached and throttled requests do not.
  serverFetchTimes_.push_back(now);
  ++serverFetches_;
  switch (settings_.fetchOutcome) {
    case FetchOutcome::Success:
      // Clearing first lets a key that the server no longer has disappear at the next Activate.
      // hasFetched_ is set in this case alone, so a failed first fetch cannot satisfy a later
      // cache check.
      fetched_.clear();
      for (auto& [key, value] : settings_.values) fetched_[key] = value;
      hasFetched_ = true;
      fetchedIsNewer_ = true;
      lastFetchGameTime_ = now;
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.fetchTime = wallNow;
      lock.unlock();
      result.SetResult();
      return;
    case FetchOutcome::Error:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      lock.unlock();
      result.SetError("the local server answered with an error");
      return;
    case FetchOutcome::Canceled:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Invalid;
      lock.unlock();
      result.SetCanceled();
      return;
    case FetchOutcome::Pending:
      // The request returns while the service still counts the fetch as under way.
      info_.lastFetchStatus = LastFetchStatus::Pending;
      lock.unlock();
      result.SetResult();
      return;
  }
}

ServiceTask<bool> LocalRemoteConfig::Activate() {
  ServiceTaskSource<bool> result(worker_);
  worker_.Post([this, result]() mutable {
    bool changed;
    {
      std::lock_guard lock(mutex_);
      // True when a server fetch has succeeded since the last Activate, even if its values are the
      // same; a second call in a row gives false.
      changed = fetchedIsNewer_;
      if (changed) active_ = fetched_;
      fetchedIsNewer_ = false;
    }
    result.SetResult(changed);
  });
  return result.Task();
}

FetchInfo LocalRemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::Default};
  return {};
}

void LocalRemoteConfig::Configure(const LocalRemoteConfigSettings& settings) {
  std::lock_guard lock(mutex_);
  // Fetched and active values and the throttle history stay, so new server values reach GetValue
  // only after another server fetch and Activate.
  settings_ = settings;
}

int LocalRemoteConfig::ServerFetches() const {
  std::lock_guard lock(mutex_);
  return serverFetches_;
}

}  // namespace rw
