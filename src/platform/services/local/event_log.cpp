#include "platform/services/local/event_log.hpp"

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"

namespace rw {

EventLog::EventLog(std::filesystem::path path, const ServiceClock& clock)
    : path_(std::move(path)), clock_(clock) {}

void EventLog::Append(std::string_view fields) {
  const std::string time = nlohmann::json(clock_.Now()).dump();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    file_.open(path_, std::ios::app);
  }
  if (file_.is_open()) {
    file_ << "{\"time\":" << time << ',' << fields << "}\n";
    file_.flush();
  }
  const bool ok = file_.is_open() && file_.good();
  if (!ok) {
    file_.close();  // opened again for the next event
    file_.clear();
  }
  // One message per run of failures, not one per event.
  if (!ok && !failing_) log::Error("events: cannot write to " + path_.string());
  if (ok && failing_) log::Lifecycle("events: writing to " + path_.string() + " again");
  failing_ = !ok;
}

}  // namespace rw
