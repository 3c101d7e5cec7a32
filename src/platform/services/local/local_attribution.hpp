#pragma once

#include <atomic>

#include "platform/services/attribution.hpp"
#include "platform/services/local/event_log.hpp"

namespace rw {

// Attribution into events.jsonl: one {"time", "service":"attribution", "name":"connect"} per
// connect. The SDK key is checked for presence and never written.
class LocalAttribution : public Attribution {
 public:
  explicit LocalAttribution(EventLog& log) : log_(log) {}
  void Connect(std::string_view sdkKey) override;
  int Connects() const { return connects_.load(); }

 private:
  EventLog& log_;
  std::atomic<int> connects_{0};
};

}  // namespace rw
