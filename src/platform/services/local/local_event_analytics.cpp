/*
 * Turns an event and its typed parameters into the members of one JSON log line.
 */
#include "platform/services/local/local_event_analytics.hpp"

#include <nlohmann/json.hpp>

namespace rw {

void LocalEventAnalytics::LogEvent(std::string_view name) {
  LogEvent(name, {});
}

void LocalEventAnalytics::LogEvent(std::string_view name,
                                   std::span<const EventParameter> parameters) {
  // Starting from an array makes an event without parameters log [] rather than null, and
  // ordered_json keeps name, type and value in the order they are assigned.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EventParameter& p : parameters) {
    nlohmann::ordered_json entry;
    entry["name"] = p.name;
    if (auto* text = std::get_if<std::string>(&p.value)) {
      entry["type"] = "string";
      entry["value"] = *text;
    } else {
      entry["type"] = "double";
      entry["value"] = std::get<double>(p.value);
    }
    list.push_back(std::move(entry));
  }
  // Dumping the name through a JSON value adds its quotes and escapes.
  log_.Append("\"service\":\"events\",\"name\":" + nlohmann::json(name).dump() +
              ",\"parameters\":" + list.dump());
}

}  // namespace rw
