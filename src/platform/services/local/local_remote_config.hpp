#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/services/local/local_service_settings.hpp"
#include "platform/services/local/service_thread.hpp"
#include "platform/services/remote_config.hpp"

namespace rw {

// The remote configuration service with no network: its "server" is the settings' values;
// fetches take the settings' latency and end as the settings say, throttled past a limit.
// Requests complete, and continuations run, on its worker thread.
class LocalRemoteConfig : public RemoteConfig {
 public:
  LocalRemoteConfig(const LocalRemoteConfigSettings& settings, ServiceThread& worker,
                    const ServiceClock& clock);

  ServiceTask<DependencyStatus> CheckAndFixDependencies() override;
  ServiceTask<void> SetDefaults(ConfigDefaults defaults) override;
  ServiceTask<void> Fetch(std::chrono::duration<double> cacheExpiration) override;
  ServiceTask<bool> Activate() override;
  FetchInfo Info() const override;
  ConfigValue GetValue(std::string_view key) const override;

  // Changes the server's behaviour from now on (tests and tools).
  void Configure(const LocalRemoteConfigSettings& settings);
  int ServerFetches() const;

 private:
  void FinishFetch(ServiceTaskSource<void> result, double cacheExpiration);

  ServiceThread& worker_;
  const ServiceClock& clock_;
  mutable std::mutex mutex_;  // guards everything below
  LocalRemoteConfigSettings settings_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> fetched_;
  std::map<std::string, std::string, std::less<>> active_;
  bool hasFetched_ = false;
  bool fetchedIsNewer_ = false;
  double lastFetchGameTime_ = 0;
  std::deque<double> serverFetchTimes_;  // game times of the server fetches in the window
  int serverFetches_ = 0;
  FetchInfo info_;
};

}  // namespace rw
