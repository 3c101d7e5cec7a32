/*
 * Appends events as JSON lines to a file that is opened on the first Append and then kept open. A
 * mutex serialises the writers, and a failed open or write leaves the descriptor at -1, so the
 * next event tries again.
 */
#include "platform/services/local/event_log.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/file/file_io.hpp"
#include "platform/log/log.hpp"

namespace rw {

EventLog::EventLog(std::filesystem::path path, const ServiceClock& clock)
    : path_(std::move(path)), clock_(clock) {}

EventLog::~EventLog() {
  if (fd_ >= 0) ::close(fd_);
}

void EventLog::Append(std::string_view fields) {
  // The fields are pasted in unescaped, so the caller supplies valid JSON: at time 1.5, "a":1
  // becomes {"time":1.5,"a":1}.
  std::string line = "{\"time\":" + nlohmann::json(clock_.Now()).dump() + ',';
  line += fields;
  line += "}\n";
  std::lock_guard lock(mutex_);
  std::string why;
  if (fd_ < 0) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    fd_ = file::OpenRegularForAppend(path_, why);
  }
  const bool ok = fd_ >= 0 && file::WriteAll(fd_, line.data(), line.size());
  if (!ok && fd_ >= 0) {
    why = std::string("cannot be written (") + std::strerror(errno) + ")";
    ::close(fd_);  // opened again for the next event
    fd_ = -1;
  }
  // One message per run of failures, not one per event.
  if (!ok && !failing_)
    log::Error("events: " + path_.string() + " " + why +
               "; events are left out until it can be written");
  if (ok && failing_) log::Lifecycle("events: writing to " + path_.string() + " again");
  failing_ = !ok;
}

}  // namespace rw
