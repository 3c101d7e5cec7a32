#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/services/local/service_thread.hpp"

namespace rw {

// events.jsonl: the local analytics and attribution services append one JSON object per
// line, stamped with the game time. Any thread. A FIFO or device in the file's place is
// refused (with one line) rather than waited on, and the run plays on without the file.
class EventLog {
 public:
  EventLog(std::filesystem::path path, const ServiceClock& clock);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // `fields` is the inside of a JSON object without braces ("\"service\":\"events\",...").
  void Append(std::string_view fields);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  const ServiceClock& clock_;
  std::mutex mutex_;
  int fd_ = -1;  // guarded by mutex_
  bool failing_ = false;
};

}  // namespace rw
