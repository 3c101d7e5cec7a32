// The stage checker over a small stage list of its own: real stages of the game copied into a
// scratch assets folder, with solutions that clear, that no longer clear, that clear only when
// started on time, a stage a straight drag clears, and a stage file the loader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/registry.hpp"
#include "game/tools/stage_check.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "support/repo_files.hpp"
#include "support/stage_folder.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::kAssets;
using test::ReadText;

namespace fs = std::filesystem;

// The game's stage file (without ".json") whose solution names the stage `title`.
std::string StageTitled(const std::string& title) {
  for (const auto& entry : fs::directory_iterator(kAssets / "stages"))
    if (entry.path().extension() == ".solution" &&
        ReadText(entry.path()).find(", " + title + ":") != std::string::npos)
      return entry.path().stem().string();
  ADD_FAILURE() << "no stage of the game is titled " << title;
  return "stage03";
}

class StageCheckTest : public ::testing::Test {
 protected:
  StageCheckTest() {
    RegisterPlatformComponents(registry);
    game::RegisterGameComponents(registry);
  }
  void AddStage(const std::string& name, const std::string& from,
                const std::string& solution = "") {
    stages.AddStage(name, from, solution);
  }
  fs::path MainScene(const std::vector<std::string>& list) { return stages.MainScene(list); }
  game::StageCheck Check(const std::string& name, int number) {
    return game::CheckStage(registry, MainScene({name}), kAssets, stages.StageFile(name), number);
  }

  log::Capture capture;
  test::StageFolder stages;
  test::TempDir& dir = stages.dir;
  ComponentRegistry registry;
};

TEST_F(StageCheckTest, ReportsEachWayAStageCanFail) {
  AddStage("cleared", "stage03");
  AddStage("idle", "stage03", "down -0.6 -3.2\nwait 1\nup\n");
  AddStage("open", "stage01");  // no puzzle: a straight drag clears it
  // The blinking barrier's stage, wherever the list has it: its solution waits for the
  // barrier to go out; a fixed wait gets through only when started on time.
  const std::string light = StageTitled("Traffic light");
  AddStage("timed", light);
  AddStage("fixed", light,
           "down 1.2 -3.3\ndrag 0.9 -0.6 1.09\nwait 1\ndrag 0.9 1.1 0.6\ndrag 1.45 2.6 0.6\n"
           "drag -1.5 2.6 1.18\nwait 0.3\nup\nwait 0.5\n");
  AddStage("broken", "stage03");
  {
    std::string s = ReadText(dir / "stages" / "broken.json");
    s.replace(s.find("\"_hookableIndex\": 1"), 19, "\"_hookableIndex\": \"one\"");
    dir.Write("stages/broken.json", s);
  }
  const struct {
    const char* name;
    int number;
    bool reportOnly;
    bool passed;
    const char* says;
  } cases[] = {
      {"cleared", 3, false, true, "ok ResultSuccess"},
      {"idle", 3, false, false, "the solution does not clear it: PlayInGame"},
      {"open", 3, false, false,
       "a straight drag from the hand to the goal clears it at 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, "
       "6 s"},
      {"open", 3, true, true, "a straight drag clears it at 0.5, 0.75, 1, "},
      {"open", 1, false, true, "straight drag not tried"},
      {"timed", 3, false, true, "clears it at 12 starts over its 5.03 s cycle"},
      {"fixed", 3, false, false, "the solution does not clear it when started 2.1, 2.52, "},
      {"broken", 3, false, false, "does not load: "},
  };
  for (const auto& c : cases) {
    const game::StageCheck check =
        game::CheckStage(registry, MainScene({c.name}), kAssets, stages.StageFile(c.name), c.number,
                         {.depthReportOnly = c.reportOnly});
    EXPECT_EQ(check.passed, c.passed) << check.line;
    EXPECT_NE(check.line.find(std::string(c.name) + ".json: "), std::string::npos) << check.line;
    EXPECT_NE(check.line.find(c.says), std::string::npos) << check.line;
  }
  // The loader's own line names the field that is wrong.
  EXPECT_NE(Check("broken", 3).line.find("_hookableIndex"), std::string::npos);
}

TEST_F(StageCheckTest, TheRunNamesEveryFailingStageAndFailsAsAWhole) {
  AddStage("good", "stage03");
  AddStage("stale", "stage04", "down -1.5 -3.2\ndrag 0 0 1\nup\n");
  AddStage("unsolved", "stage05");
  fs::remove(dir / "stages" / "unsolved.solution");
  std::ostringstream out;
  const int status =
      game::CheckStages(registry, MainScene({"good", "stale", "unsolved"}), kAssets, out);
  EXPECT_EQ(status, 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("stage 01 good.json: ok"), std::string::npos) << text;
  EXPECT_NE(text.find("stage 02 stale.json: FAIL"), std::string::npos) << text;
  EXPECT_NE(text.find("stage 03 unsolved.json: FAIL solution: "), std::string::npos) << text;
  EXPECT_NE(text.find("2 of 3 stages fail: stale.json unsolved.json"), std::string::npos) << text;

  std::ostringstream one;
  EXPECT_EQ(game::CheckStages(registry, MainScene({"good", "stale"}), kAssets, one, 1), 0);
  EXPECT_NE(one.str().find("all 1 stages pass"), std::string::npos) << one.str();
}

TEST(StageList, AMalformedMainSceneIsAnErrorNeverAThrow) {
  test::TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"objects": [{"name": "Main", "components": [{"type": 5}]}]})", "no GameManager"},
      {R"({"objects": [{"name": "Main", "components": [{"type": "GameManager", "_stages": [1e400]}]}]})",
       "no GameManager"},
      {R"({"objects": [{"name": "Main", "name": "Again"}]})", "no GameManager"},
  };
  for (const auto& [text, error] : cases) {
    const auto file = dir.Write("main.json", text);
    const game::StageList list = game::ReadStageList(file);
    EXPECT_TRUE(list.files.empty()) << text;
    EXPECT_NE(list.error.find(error), std::string::npos) << list.error;
    std::string reason;
    EXPECT_NO_THROW(game::MainSceneWithoutStages(file, reason)) << text;
  }
}

}  // namespace
}  // namespace rw
