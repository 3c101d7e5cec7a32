#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/service_task.hpp"

namespace rw {

// Result of the services' dependency check; printed by name.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point fetchTime;  // of the last successful fetch
  std::chrono::system_clock::time_point throttledEndTime;
};

// The platform's default date-time text ("2026-12-23 07:31:23", local time).
std::string DateTimeText(std::chrono::system_clock::time_point time);

enum class ValueSource { Static, Default, Remote };

// One value as the service holds it: text, read as a 64-bit integer on demand.
struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  // 0 for a static value or a text that is not a whole 64-bit number.
  int64_t LongValue() const;
  const std::string& StringValue() const { return text; }
};

using ConfigDefault = std::variant<int32_t, int64_t, std::string>;
using ConfigDefaults = std::vector<std::pair<std::string, ConfigDefault>>;

// The remote configuration service. Request results are tasks whose continuations run on a
// worker thread of the service's own. Every operation may be called from any thread.
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // Checks the service's dependencies and fixes what it can.
  virtual ServiceTask<DependencyStatus> CheckAndFixDependencies() = 0;
  virtual ServiceTask<void> SetDefaults(ConfigDefaults defaults) = 0;
  // Fetches the server's values unless the cached ones are younger than `cacheExpiration`;
  // they take effect on Activate. The task faults when the fetch fails or is throttled.
  virtual ServiceTask<void> Fetch(std::chrono::duration<double> cacheExpiration) = 0;
  // Makes the last fetched values current; true when that changed anything.
  virtual ServiceTask<bool> Activate() = 0;
  virtual FetchInfo Info() const = 0;
  // The activated value, else the default, else a static empty value.
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace rw
