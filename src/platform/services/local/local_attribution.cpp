/*
 * Records each connect that brings a key as one log line and a count; a keyless call only logs an
 * error.
 */
#include "platform/services/local/local_attribution.hpp"

#include "platform/log/log.hpp"

namespace rw {

void LocalAttribution::Connect(std::string_view sdkKey) {
  if (sdkKey.empty()) {
    log::Error("attribution: connect asked for without an SDK key; not connected");
    return;
  }
  connects_.fetch_add(1);
  log_.Append("\"service\":\"attribution\",\"name\":\"connect\"");
}

}  // namespace rw
