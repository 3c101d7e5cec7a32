#include "platform/host/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace rw {
namespace {

CommandLine Parse(std::vector<std::string> args) {
  std::string error;
  auto cl = ParseCommandLine(args, error);
  EXPECT_TRUE(cl) << error;
  return cl ? *cl : CommandLine{};
}

TEST(CommandLine, ReadsEveryOptionIntoItsField) {
  const CommandLine cl = Parse({"--stage",        "s.json",
                                "--level",        "12",
                                "--debug-panel",  "--state-file",
                                "state.json",     "--verbose",
                                "--check-stages", "--render-stage",
                                "r.json",         "--out",
                                "r.png",          "--record",
                                "moves.txt",      "--headless",
                                "--frames",       "30",
                                "--step",         "0.02"});
  EXPECT_EQ(cl.stage, "s.json");
  EXPECT_EQ(cl.level, 12);
  EXPECT_TRUE(cl.debugPanel);
  EXPECT_EQ(cl.stateFile, "state.json");
  EXPECT_TRUE(cl.verbose);
  EXPECT_TRUE(cl.checkStages);
  EXPECT_EQ(cl.renderStage, "r.json");
  EXPECT_EQ(cl.out, "r.png");
  EXPECT_EQ(cl.record, "moves.txt");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.frames, 30);
  EXPECT_DOUBLE_EQ(cl.step, 0.02);

  const CommandLine plain = Parse({});
  EXPECT_FALSE(plain.level);
  EXPECT_FALSE(plain.verbose || plain.debugPanel || plain.checkStages || plain.headless);
}

TEST(CommandLine, BadArgumentsGetOneLineSayingWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--stage"}, "--stage needs FILE"},
      {{"--level", "0"}, "--level needs a level number of 1 or more, not '0'"},
      {{"--level", "3x"}, "--level needs a level number of 1 or more, not '3x'"},
      {{"--level", "99999999999"}, "--level needs a level number of 1 or more, not '99999999999'"},
      {{"--frames", "-1"}, "--frames needs a whole number of 0 or more, not '-1'"},
      {{"--step", "2"}, "--step needs seconds between 0 and 1, not '2'"},
      {{"--render-stage", "r.json"}, "--render-stage needs --out PNG"},
      {{"--out", "r.png"}, "--out goes with --render-stage FILE"},
      {{"--screenshot", "a.png"}, "--screenshot needs --at-frame N"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLine, HelpGivesEveryOptionOneLineInItsGroup) {
  const std::string usage = CommandLineUsage();
  const std::vector<std::string> groups = {
      "Play:", "Headless runs and scripts:", "Authoring:", "Data:"};
  size_t at = 0;
  for (const std::string& group : groups) {
    const size_t found = usage.find("\n" + group + "\n", at);
    ASSERT_NE(found, std::string::npos) << group << " missing or out of order";
    at = found;
  }
  for (const char* option :
       {"--scene",      "--stage",    "--level",  "--debug-panel",  "--verbose",
        "--help",       "--headless", "--frames", "--step",         "--script",
        "--screenshot", "--at-frame", "--record", "--check-stages", "--render-stage",
        "--out",        "--data-dir", "--assets", "--services",     "--state-file"}) {
    std::istringstream lines(usage);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(std::string("  ") + option + " ", 0) == 0) ++count;
    EXPECT_EQ(count, 1) << option;
  }
}

}  // namespace
}  // namespace rw
