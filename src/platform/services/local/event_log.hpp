#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/services/local/service_thread.hpp"

namespace rw {

// events.jsonl: the local analytics and attribution services append one JSON object per
// line, stamped with the game time. Any thread.
class EventLog {
 public:
  EventLog(std::filesystem::path path, const ServiceClock& clock);

  // `fields` is the inside of a JSON object without braces ("\"service\":\"events\",...").
  void Append(std::string_view fields);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  const ServiceClock& clock_;
  std::mutex mutex_;
  std::ofstream file_;  // guarded by mutex_
  bool failing_ = false;
};

}  // namespace rw
