/*
 * Follows the arguments from the command line to the files a run uses. ParseCommandLine fills a
 * CommandLine or gives one line of error, ResolveInputFiles then turns the input names in it into
 * paths that exist, and ScriptScreenshotPath decides where a script's pictures go. These are
 * called directly; the last test starts the game's binary to see its exit code and output. The
 * parser's errors are compared word for word, so a new wording there needs the same change here.
 */
#include "platform/host/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace rw {
namespace {

// For arguments that must be accepted. If they are refused, it records the parser's message and
// returns the defaults, so the calling test goes on without reading an empty result.
CommandLine Parse(std::vector<std::string> args) {
  std::string error;
  auto cl = ParseCommandLine(args, error);
  EXPECT_TRUE(cl) << error;
  return cl ? *cl : CommandLine{};
}

TEST(CommandLine, ReadsEveryOptionIntoItsField) {
  // Switches without a value stand between options that take one, so a switch that swallowed the
  // next argument would upset the fields after it.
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

  // Needs a command line of its own, because --probe-stages is refused together with
  // --check-stages.
  const CommandLine probe = Parse({"--probe-stages", "--probe-families", "two,straight,two",
                                   "--jobs", "3", "--probe-worker", "1/3", "--depth-report-only"});
  EXPECT_TRUE(probe.probeStages);
  // The repeated family is kept once, at the place of its first mention.
  EXPECT_EQ(probe.probeFamilies, (std::vector<std::string>{"two", "straight"}));
  EXPECT_EQ(probe.jobs, 3);
  EXPECT_EQ(probe.probeWorker, (std::pair{1, 3}));
  EXPECT_TRUE(probe.depthReportOnly);

  const CommandLine plain = Parse({});
  // The level is empty when not given, which differs from any number a player could ask for.
  EXPECT_FALSE(plain.level);
  EXPECT_FALSE(plain.verbose || plain.debugPanel || plain.checkStages || plain.headless);
}

TEST(CommandLine, BadArgumentsGetOneLineSayingWhatIsWrong) {
  // Some rows sit right at a limit. 3x shows that the whole argument must be a number, and
  // 99999999999 is more than a 32-bit int can hold. Workers count from 0, so of three the last is
  // 2/3 and 3/3 is refused. The trailing comma in "one," leaves an empty family name.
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
      {{"--probe-stages", "--probe-families", "one,"},
       "--probe-families takes straight, one and two, separated by commas, not 'one,'"},
      {{"--probe-stages", "--jobs", "0"},
       "--jobs needs a number of processes from 1 to 256, not '0'"},
      {{"--probe-stages", "--probe-worker", "3/3"},
       "--probe-worker needs K/N with 0 <= K < N <= 256, not '3/3'"},
      {{"--jobs", "2"}, "--jobs goes with --probe-stages"},
      {{"--depth-report-only"}, "--depth-report-only goes with --check-stages or --probe-stages"},
      {{"--probe-stages", "--check-stages"},
       "--probe-stages and --check-stages are separate runs: give one"},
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
    // The search starts at the heading found before, so a group out of order counts as missing.
    // The line breaks on both sides demand that the heading stands alone on its line.
    const size_t found = usage.find("\n" + group + "\n", at);
    ASSERT_NE(found, std::string::npos) << group << " missing or out of order";
    at = found;
  }
  for (const char* option :
       {"--scene",        "--stage",          "--level",        "--debug-panel",
        "--verbose",      "--help",           "--headless",     "--frames",
        "--step",         "--script",         "--screenshot",   "--at-frame",
        "--record",       "--check-stages",   "--render-stage", "--out",
        "--data-dir",     "--assets",         "--services",     "--state-file",
        "--probe-stages", "--probe-families", "--jobs",         "--depth-report-only",
        "--probe-worker"}) {
    // Counts only lines that begin with two spaces, the option and another space. A mention inside
    // another option's text does not count, nor does a longer name that starts the same way.
    std::istringstream lines(usage);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(std::string("  ") + option + " ", 0) == 0) ++count;
    EXPECT_EQ(count, 1) << option;
  }
}

TEST(CommandLine, InputFilesComeFromTheWorkingDirectoryThenTheAssetsFolder) {
  test::TempDir assets;
  std::filesystem::create_directories(assets / "stages");
  std::ofstream(assets / "stages" / "s.json") << "{}";
  // The same name in the working directory and in the assets: the working directory's wins.
  const std::string both = "ropewrap-command-line-test-" + std::to_string(::getpid()) + ".json";
  // This one goes into the real working directory, where the process id in its name keeps test
  // processes running side by side apart. It is removed as soon as the names are resolved.
  std::ofstream(both) << "{}";
  std::ofstream(assets / both) << "{}";
  CommandLine cl;
  cl.scene = both;
  cl.stage = "stages/s.json";
  // This path already leads into the assets and must come out unchanged, without the folder put in
  // front a second time.
  cl.renderStage = assets / "stages" / "s.json";
  std::string error;
  EXPECT_TRUE(ResolveInputFiles(cl, assets.Path(), error)) << error;
  std::filesystem::remove(both);
  // A file found in the working directory keeps its name as given; only one found in the assets
  // gets the folder in front.
  EXPECT_EQ(cl.scene, both);
  EXPECT_EQ(cl.stage, assets / "stages" / "s.json");
  EXPECT_EQ(cl.renderStage, assets / "stages" / "s.json");

  // Sets one field at a time through a pointer to member, so each of the three is shown to be
  // checked by itself.
  for (auto field : {&CommandLine::scene, &CommandLine::stage, &CommandLine::renderStage}) {
    CommandLine missing;
    missing.*field = "stages/none.json";
    EXPECT_FALSE(ResolveInputFiles(missing, assets.Path(), error));
    EXPECT_THAT(error, ::testing::HasSubstr(": no file stages/none.json in the working directory"));
  }
}

TEST(CommandLine, ScriptScreenshotsWithABareNameGoToTheScreenshotsFolder) {
  const std::filesystem::path shots = "/data/screenshots";
  EXPECT_EQ(ScriptScreenshotPath("a.png", shots), "/data/screenshots/a.png");
  EXPECT_EQ(ScriptScreenshotPath("out/a.png", shots), "out/a.png");
  // A leading ./ counts as a folder, which gives a script a way to save beside the working
  // directory's files.
  EXPECT_EQ(ScriptScreenshotPath("./a.png", shots), "./a.png");
  EXPECT_EQ(ScriptScreenshotPath("/tmp/a.png", shots), "/tmp/a.png");
}

TEST(CommandLine, TheGameRefusesAMissingFileWithCodeOneAndABadOptionWithCodeTwo) {
  test::TempDir dir;
  for (const char* option : {"--scene", "--stage", "--render-stage"}) {
    // --render-stage gets an --out as well, since the parser would otherwise refuse the arguments
    // before the missing file is looked for. The cd keeps the data folder and out.txt inside the
    // temporary directory.
    const std::string command =
        std::string("cd '") + dir.Path().string() + "' && '" + ROPEWRAP_BINARY +
        "' --headless --data-dir data " + option + " nowhere.json" +
        (std::string(option) == "--render-stage" ? " --out x.png" : "") + " > out.txt 2>&1";
    // std::system returns a wait status, not the exit code, so the code is read with WEXITSTATUS
    // once WIFEXITED confirms a normal end.
    const int status = std::system(command.c_str());
    std::ostringstream output;
    output << std::ifstream(dir / "out.txt").rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << option << "\n" << output.str();
    EXPECT_THAT(output.str(), ::testing::HasSubstr(std::string("[error] ropewrap: ") + option +
                                                   ": no file nowhere.json"));
  }
  const int status = std::system(
      ("cd '" + dir.Path().string() + "' && '" + ROPEWRAP_BINARY + "' --levle 3 > out.txt 2>&1")
          .c_str());
  std::ostringstream output;
  output << std::ifstream(dir / "out.txt").rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  // Compares the whole output, so a bad option must print this one line and nothing else. It has
  // no [error] mark, unlike the line for a missing file.
  EXPECT_EQ(output.str(),
            "ropewrap: unknown option '--levle' (ropewrap --help lists the options)\n");
}

}  // namespace
}  // namespace rw
