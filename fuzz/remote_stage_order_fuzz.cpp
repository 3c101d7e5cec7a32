// The remote stage order text comes from outside the game: whatever it holds, the parser
// answers a list or no list, and the JSON reader below it never throws.
#include "fuzz_support.hpp"
#include "game/services/remote_config_parser.hpp"
#include "platform/json/json_document.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = rw::fuzz::Text(data, size);
  (void)rw::game::RemoteConfigParser::ToRemoteConfigObject(text);
  nlohmann::json json;
  std::string error;
  if (rw::ParseJson(text, json, error, {.comments = true})) (void)json.dump();
  return 0;
}
