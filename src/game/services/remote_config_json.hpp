#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/json/json_reader.hpp"

namespace rw::game {

// The remote stage order: entry i is the 1-based template number of the i-th stage slot.
struct RemoteConfigJson {
  std::optional<std::vector<int32_t>> stagelist;

  void ReadJson(JsonReader& reader) { reader.Field("stagelist", stagelist); }
};

}  // namespace rw::game
