#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace rw {

struct EventParameter {
  std::string name;
  std::variant<std::string, double> value;
};

// The event analytics service: named events, with or without ordered parameters. Any thread.
class EventAnalytics {
 public:
  virtual ~EventAnalytics() = default;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name, std::span<const EventParameter> parameters) = 0;
};

}  // namespace rw
