// The stage checker over a small stage list of its own: real stages of the game copied into a
// scratch assets folder, with solutions that clear, that no longer clear, a stage a straight
// drag clears, and a stage file the loader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/registry.hpp"
#include "game/tools/stage_check.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::kAssets;
using test::ReadText;

namespace fs = std::filesystem;

class StageCheckTest : public ::testing::Test {
 protected:
  StageCheckTest() {
    RegisterPlatformComponents(registry);
    game::RegisterGameComponents(registry);
    fs::create_directories(dir / "stages");
    fs::copy_file(kAssets / "palette.json", dir / "palette.json");
    fs::copy_file(kAssets / "stages" / "rope_collider.json", dir / "stages" / "rope_collider.json");
  }

  // Copies the game's stage `from` (with its solution unless one is given) as `name`.
  void AddStage(const std::string& name, const std::string& from,
                const std::string& solution = "") {
    fs::copy_file(kAssets / "stages" / (from + ".json"), dir / "stages" / (name + ".json"));
    if (solution.empty())
      fs::copy_file(kAssets / "stages" / (from + ".solution"),
                    dir / "stages" / (name + ".solution"));
    else
      dir.Write("stages/" + name + ".solution", solution);
  }
  // The game's main scene listing `stages` in order.
  fs::path MainScene(const std::vector<std::string>& stages) {
    std::ifstream in(kAssets / "main.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& s : stages) list.push_back({{"template", "stages/" + s + ".json"}});
    for (auto& component : doc["objects"][0]["components"])
      if (component["type"] == "GameManager") component["_stages"] = list;
    return dir.Write("main.json", doc.dump());
  }
  game::StageCheck Check(const std::string& name, int number) {
    return game::CheckStage(registry, MainScene({name}), kAssets, dir / "stages" / (name + ".json"),
                            number);
  }

  log::Capture capture;
  test::TempDir dir;
  ComponentRegistry registry;
};

TEST_F(StageCheckTest, ReportsEachWayAStageCanFail) {
  AddStage("cleared", "stage03");
  AddStage("idle", "stage03", "down -0.6 -3.2\nwait 1\nup\n");
  AddStage("open", "stage01");  // no puzzle: a straight drag clears it
  AddStage("broken", "stage03");
  {
    std::string s = ReadText(dir / "stages" / "broken.json");
    s.replace(s.find("\"_hookableIndex\": 1"), 19, "\"_hookableIndex\": \"one\"");
    dir.Write("stages/broken.json", s);
  }
  const struct {
    const char* name;
    int number;
    bool passed;
    const char* says;
  } cases[] = {
      {"cleared", 3, true, "ok ResultSuccess"},
      {"idle", 3, false, "the solution does not clear it: PlayInGame"},
      {"open", 3, false, "a straight drag from the hand to the goal clears it"},
      {"open", 1, true, "straight drag not tried"},
      {"broken", 3, false, "does not load: "},
  };
  for (const auto& c : cases) {
    const game::StageCheck check = Check(c.name, c.number);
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
