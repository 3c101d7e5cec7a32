/*
 * Converts between values and text for the remote config: statuses and their names through one
 * shared table, a time into local date text, and a config value's text into an integer.
 */
#include "platform/services/remote_config.hpp"

#include <charconv>
#include <ctime>

#include "platform/services/enum_names.hpp"

namespace rw {
namespace {

// UnavailableOther last: it names any value missing from the table.
constexpr EnumNames<DependencyStatus, 8> kStatusNames{{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}}};

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  return kStatusNames.Name(status);
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  return kStatusNames.Find(name);
}

// Uses the machine's local time zone, so one instant can read differently on two devices.
std::string DateTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// A result of 0 can mean either a real zero or text that didn't parse.
int64_t ConfigValue::LongValue() const {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: "12" gives 12, but "12ab" stops at the a and gives 0, as
  // do empty text, a leading space or plus, and overflow.
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

}  // namespace rw
