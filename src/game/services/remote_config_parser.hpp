#pragma once

#include <string_view>

#include "game/services/remote_config_json.hpp"

namespace rw::game {

class RemoteConfigParser {
 public:
  // An empty (or missing) text gives a record without a list; so does a text that is not a
  // stage order object, with one error line.
  static RemoteConfigJson ToRemoteConfigObject(std::string_view jsonStr);
};

}  // namespace rw::game
