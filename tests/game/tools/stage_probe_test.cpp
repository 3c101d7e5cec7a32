// The depth probe over a small stage list of its own, its workers being the game program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/tools/stage_probe.hpp"
#include "platform/log/log.hpp"
#include "support/repo_files.hpp"
#include "support/stage_folder.hpp"

namespace rw {
namespace {

using test::kAssets;

class StageProbeTest : public ::testing::Test {
 protected:
  // Runs the probe; returns its exit status and keeps what it wrote in `text`.
  int Probe(const std::filesystem::path& main, game::ProbeOptions options) {
    options.workerCommand = {ROPEWRAP_BINARY,
                             "--scene",
                             main.string(),
                             "--assets",
                             kAssets.string(),
                             "--data-dir",
                             (stages.dir / "data").string()};
    std::ostringstream out;
    const int status = game::ProbeStages(main, out, options);
    text = out.str();
    return status;
  }
  // The stage's line without its stage number and file name.
  std::string Figures() const {
    const size_t at = text.find("stage 05 open.json: ");
    if (at == std::string::npos) return "no line for stage 5 in:\n" + text;
    return text.substr(at, text.find('\n', at) - at);
  }

  log::Capture capture;
  test::StageFolder stages;
  std::string text;
};

// The first stage needs no idea: a straight drag and nearly every one-waypoint path clear it.
// As stage 5 of a list it breaks the depth rule.
TEST_F(StageProbeTest, FiguresDoNotDependOnHowManyProcessesPlayThem) {
  stages.AddStage("deep", "stage04");
  stages.AddStage("open", "stage01");
  const auto main = stages.MainScene({"deep", "deep", "deep", "deep", "open"});
  game::ProbeOptions options;
  options.families = {game::ProbeFamily::Straight, game::ProbeFamily::OneWaypoint};
  options.only = 5;

  options.jobs = 1;
  EXPECT_EQ(Probe(main, options), 1) << text;
  const std::string alone = Figures();
  EXPECT_NE(alone.find("straight 9/9 (0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 6 s)"), std::string::npos)
      << alone;
  EXPECT_NE(alone.find("; TOO SHALLOW"), std::string::npos) << alone;
  EXPECT_NE(text.find("1 stages from 5 on clear more than 10 % of one-waypoint paths: open.json"),
            std::string::npos)
      << text;

  // Three processes share the 32-path blocks unevenly; the figures stay the same.
  options.jobs = 3;
  options.reportOnly = true;
  EXPECT_EQ(Probe(main, options), 0) << text;
  std::string shared = Figures();
  const std::string mark = "; too shallow (reported only)";
  ASSERT_NE(shared.find(mark), std::string::npos) << shared;
  shared.replace(shared.find(mark), mark.size(), "; TOO SHALLOW");
  EXPECT_EQ(shared, alone);
}

TEST_F(StageProbeTest, AStageThatCannotBePlayedFailsTheRunByName) {
  stages.AddStage("broken", "stage03");
  stages.dir.Write("stages/broken.json", "{\"objects\": [");
  game::ProbeOptions options;
  options.families = {game::ProbeFamily::Straight};
  options.jobs = 2;
  EXPECT_EQ(Probe(stages.MainScene({"broken"}), options), 1);
  EXPECT_NE(text.find("stage 01 broken.json: FAIL does not load: "), std::string::npos) << text;
  EXPECT_NE(text.find("1 stages could not be probed: broken.json"), std::string::npos) << text;

  options.only = 4;
  EXPECT_EQ(Probe(stages.MainScene({"broken"}), options), 1);
  EXPECT_NE(text.find("the list has no stage 4 (it holds 1)"), std::string::npos) << text;
}

}  // namespace
}  // namespace rw
