#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/flow/game_manager.hpp"
#include "game/services/remote_config_parser.hpp"
#include "platform/log/log.hpp"

namespace rw::game {
namespace {

TEST(StageChoice, LevelsWrapAndTheRemoteOrderReordersByPosition) {
  const struct {
    const char* remote;  // the remote stage order text
    std::vector<std::pair<int, int>> levelToTemplate;
  } cases[] = {
      {"", {{1, 1}, {5, 5}, {6, 1}, {11, 1}, {0, 1}, {-3, 1}, {2, 2}}},
      {R"({"stagelist": [3, 1, 2]})", {{1, 3}, {2, 1}, {3, 2}, {4, 4}, {6, 3}}},
      {R"({"stagelist": [7, 2]})", {{1, 1}, {2, 2}}},
      {R"({"stagelist": []})", {{1, 1}, {3, 3}}},
      // An entry that names no template leaves the plain order, as one past the end does.
      {R"({"stagelist": [0, -1, 4]})", {{1, 1}, {2, 2}, {3, 4}}},
  };
  log::Capture quiet;
  for (const auto& c : cases) {
    const std::optional<RemoteConfigJson> remote =
        RemoteConfigParser::ToRemoteConfigObject(c.remote);
    for (auto [level, wanted] : c.levelToTemplate)
      EXPECT_EQ(GameManager::ChooseTemplateIndex(level, 5, remote) + 1, wanted)
          << "remote " << c.remote << ", level " << level;
  }
  EXPECT_EQ(GameManager::ChooseTemplateIndex(3, 5, std::nullopt), 2);
}

}  // namespace
}  // namespace rw::game
