/*
 * Turns the text of the remote stage order into a record.
 */
#include "game/services/remote_config_parser.hpp"

#include <string>

#include "platform/log/log.hpp"

namespace rw::game {

RemoteConfigJson RemoteConfigParser::ToRemoteConfigObject(std::string_view jsonStr) {
  RemoteConfigJson record;
  if (jsonStr.empty()) return record;
  std::string error;
  if (!FromJson(jsonStr, record, error)) {
    log::Error("RemoteConfigParser: the remote stage order is not usable (" + error +
               "); the stages keep their own order");
    // A fresh record, so that nothing a failed read left in the first one gets out.
    return RemoteConfigJson{};
  }
  return record;
}

}  // namespace rw::game
