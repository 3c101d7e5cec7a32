#pragma once

#include "platform/services/event_analytics.hpp"
#include "platform/services/local/event_log.hpp"

namespace rw {

// Event analytics into events.jsonl: {"time", "service":"events", "name", "parameters":
// [{"name", "type":"string"|"double", "value"}, ...]} in the order given.
class LocalEventAnalytics : public EventAnalytics {
 public:
  explicit LocalEventAnalytics(EventLog& log) : log_(log) {}
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, std::span<const EventParameter> parameters) override;

 private:
  EventLog& log_;
};

}  // namespace rw
