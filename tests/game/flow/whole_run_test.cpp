// The whole game run by its binary with no window, from the title through a clear, the next
// stage after an interstitial, a failure, a replay and the stage list back to the title; then
// what the store and the analytics kept, read by other processes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/play_scripts.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

// Ads come fast and the placeholder's close button after one second.
constexpr const char* kServices = R"({"mediation": {"initDelay": 0.1,
  "interstitial": {"latency": 0.1, "countdown": 1},
  "rewarded": {"latency": 0.1, "countdown": 1}, "banner": {"latency": 0.1}}})";

// Level 1 is the test stage, level 2 the game's second stage.
const std::string kScript = R"(# the title, after the services and the fade-in
wait 2
expect GameStatus Title
expect screens.title true
state title.json
tap StartButton
wait 2
expect GameStatus PlayInGame
expect template "test"
expect hudLevel LEVEL 1
expect record.playedStageNo 1
)" + std::string(test::kTestStageSolution) +
                            R"(wait 6
expect GameStatus ResultSuccess
expect screens.successPanel true
expect screens.hud false
tap SuccessNext
# the interstitial between the stages, closed once its countdown has ended
wait 2.5
tap AdClose
wait 2
expect GameStatus PlayInGame
expect record.stageNo 2
expect record.intCnt 1
expect hudLevel LEVEL 2
)" + std::string(test::kStage2Failed) +
                            R"(wait 3
expect GameStatus ResultFail
expect screens.failPanel true
tap FailReplay
wait 2.5
tap AdClose
wait 2
expect GameStatus PlayInGame
expect record.intCnt 2
expect record.stageNo 2
tap ListButton
wait 0.5
expect GameStatus StageSelect
expect screens.stageList true
tap BackButton
wait 2
expect GameStatus Title
expect screens.stageList false
quit
)";

// Runs `command` in `dir`; returns what it printed.
std::string RunShell(const test::TempDir& dir, const std::string& command, int& status) {
  const std::string out = (dir / "out.txt").string();
  status = std::system(
      ("cd '" + dir.Path().string() + "' && " + command + " > '" + out + "' 2>&1").c_str());
  std::ostringstream text;
  text << std::ifstream(out).rdbuf();
  return text.str();
}

TEST(WholeRun, FromTheTitleThroughAClearAFailureAndTheListBackToTheTitle) {
  test::TempDir dir;
  std::ofstream(dir / "services.json") << kServices;
  std::ofstream(dir / "run.script") << kScript;
  int status = 0;
  const std::string output =
      RunShell(dir,
               std::string("'") + ROPEWRAP_BINARY +
                   "' --headless --services services.json --stage stages/test_stage.json"
                   " --script run.script"
                   " --data-dir data",
               status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  std::ifstream titleState(dir / "title.json");
  const nlohmann::json title = nlohmann::json::parse(titleState, nullptr, false);
  ASSERT_FALSE(title.is_discarded());
  bool startShown = false;
  for (const nlohmann::json& b : title["buttons"])
    if (b["name"] == "StartButton") startShown = b["enabled"] == true;
  EXPECT_TRUE(startShown);

  // The analytics of the run in their order.
  std::vector<std::string> names;
  std::ifstream events(dir / "data" / "events.jsonl");
  for (std::string line; std::getline(events, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e["service"] == "progression")
      names.push_back(e["status"].get<std::string>() + " " + e["name"].get<std::string>());
    else if (e["service"] == "events" && e["name"] != "ad_impression")
      names.push_back(e["name"]);
  }
  const std::vector<std::string> expected = {
      "Start Stage001", "StageStart001",  "Complete Stage001", "StageClear",      "StageClear001",
      "Start Stage002", "Int_Impression", "Int_Impression1",   "Start Stage002",  "StageStart002",
      "Fail Stage002",  "StageFail002",   "Int_Impression",    "Int_Impression2", "StageStart002"};
  EXPECT_THAT(names, ::testing::IsSupersetOf(expected));
  std::vector<std::string> inOrder;
  for (const std::string& n : names)
    if (std::find(expected.begin(), expected.end(), n) != expected.end()) inOrder.push_back(n);
  EXPECT_EQ(inOrder, expected);

  // The store, read back by another process.
  const std::string read =
      RunShell(dir, std::string("'") + ROPEWRAP_STORE_CHILD + "' data read", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read;
  // stageNo, playedStageNo, bestScore, intCnt, rwdCnt, Vibration, Sound
  EXPECT_NE(read.find("record 2 2 0 2 0 1 1"), std::string::npos) << read;
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(WholeRun, LevelAndStageOptionsChooseWhatIsPlayedWithoutStoringIt) {
  test::TempDir dir;
  std::ofstream(dir / "title.script") << "wait 2\nexpect record.stageNo 3\nquit\n";
  std::ofstream(dir / "play.script") << "wait 2\ntap StartButton\nwait 2\n"
                                        "expect template \"test\"\nexpect hudLevel LEVEL 3\n"
                                        "expect nowStageLv 3\nquit\n";
  const std::string game = std::string("'") + ROPEWRAP_BINARY + "' --headless --data-dir data ";
  int status = 0;
  std::string output = RunShell(dir, game + "--level 3 --script title.script", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Nothing was stored at the title.
  output = RunShell(dir, std::string("'") + ROPEWRAP_STORE_CHILD + "' data read", status);
  EXPECT_NE(output.find("record 0 0 0 0 0 0 0"), std::string::npos) << output;

  output = RunShell(dir,
                    game + "--level 3 --script play.script --stage '" + ROPEWRAP_SOURCE_DIR +
                        "/assets/stages/test_stage.json'",
                    status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

}  // namespace
}  // namespace rw
