/*
 * Checks how ToRemoteConfigObject turns remote text into an optional stage list. Empty text or a
 * missing key gives no list and no log line, a well-formed list comes back in its own order, and
 * malformed text gives no list and one error. Each test holds a log capture, so silence is checked
 * as strictly as the result.
 */
#include "game/services/remote_config_parser.hpp"

#include <gtest/gtest.h>

#include "platform/log/log.hpp"

namespace rw::game {
namespace {

TEST(RemoteConfigParser, EmptyOrMissingTextGivesNoList) {
  log::Capture capture;
  EXPECT_FALSE(RemoteConfigParser::ToRemoteConfigObject("").stagelist);
  EXPECT_FALSE(RemoteConfigParser::ToRemoteConfigObject({}).stagelist);
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(RemoteConfigParser, ReadsTheStageList) {
  log::Capture capture;
  auto record = RemoteConfigParser::ToRemoteConfigObject(R"({"stagelist":[2,1]})");
  ASSERT_TRUE(record.stagelist);
  EXPECT_EQ(*record.stagelist, (std::vector<int32_t>{2, 1}));
  // Other keys are ignored; entries are used as they come, without bounds.
  record = RemoteConfigParser::ToRemoteConfigObject(R"({"other":true,"stagelist":[0,-4,99]})");
  EXPECT_EQ(*record.stagelist, (std::vector<int32_t>{0, -4, 99}));
  EXPECT_FALSE(RemoteConfigParser::ToRemoteConfigObject(R"({"order":[1]})").stagelist);
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(RemoteConfigParser, MalformedTextGivesNoListAndOneError) {
  // 5000 arrays inside one another: the nesting must end in an ordinary error and not use up the
  // stack.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const std::string texts[] = {
      "not json", R"({"stagelist":[1,2)", "[1,2]", "5", R"({"stagelist":5})",
      R"({"stagelist":[1,"2"]})", R"({"stagelist":[3000000000]})", R"({"stagelist":[1.5]})",
      // The text comes from outside the game: none of these may end it.
      R"({"stagelist":[1e400]})", R"({"other":-1e400,"stagelist":[1]})",
      R"({"stagelist":[1],"stagelist":[2]})", R"({"stagelist":[1],"x":)" + deep + "}"};
  for (const std::string& text : texts) {
    // A new capture for each text keeps one text's error out of the next one's count. Both counts
    // being 1 means the error is the sole line written.
    log::Capture capture;
    EXPECT_FALSE(RemoteConfigParser::ToRemoteConfigObject(text).stagelist) << text;
    EXPECT_EQ(capture.Errors().size(), 1u) << text;
    EXPECT_EQ(capture.Texts().size(), 1u) << text;
  }
}

}  // namespace
}  // namespace rw::game
