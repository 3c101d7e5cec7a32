// The game binary's terminal: lifecycle lines and errors by default, every line with
// --verbose; the log file keeps every line either way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::ReadText;

using ::testing::HasSubstr;
using ::testing::Not;

TEST(TerminalRun, ShowsDiagnosticLinesOnlyWhenVerboseWhileTheFileKeepsThemAll) {
  test::TempDir dir;
  // A short drag on the first stage logs the hand mark's lines every frame.
  std::ofstream(dir / "drag.script")
      << "wait 2\ntap StartButton\nwait 2\ndown 0 -3\ndrag -2 -2 0.2\nup\nquit\n";
  for (const bool verbose : {false, true}) {
    const auto data = dir / (verbose ? "verbose" : "quiet");
    const std::string command = std::string("cd '") + dir.Path().string() + "' && '" +
                                ROPEWRAP_BINARY + "' --headless --script drag.script --assets '" +
                                ROPEWRAP_SOURCE_DIR + "/assets' --data-dir '" + data.string() +
                                "'" + (verbose ? " --verbose" : "") + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    const std::string terminal = ReadText(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
    EXPECT_THAT(terminal, HasSubstr("[info] ropewrap: data directory"));
    EXPECT_THAT(terminal, HasSubstr("[info] headless: ran "));
    if (verbose)
      EXPECT_THAT(terminal, HasSubstr("[info] IsAllInTheCollider = "));
    else
      EXPECT_THAT(terminal, Not(HasSubstr("IsAllInTheCollider")));
    EXPECT_THAT(ReadText(data / "ropewrap.log"), HasSubstr(" [info] IsAllInTheCollider = "));
  }
}

// A FIFO where the game keeps a file would hold the start until someone read it: each is
// refused with one line and the run plays on. `timeout` turns a blocked start into a failure.
TEST(TerminalRun, FifosInTheDataDirectoryAreRefusedAndTheGamePlaysOn) {
  test::TempDir dir;
  for (const char* name : {"ropewrap.log", "events.jsonl"})
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
  const std::string command = std::string("timeout 60 '") + ROPEWRAP_BINARY +
                              "' --headless --frames 120 --assets '" + ROPEWRAP_SOURCE_DIR +
                              "/assets' --data-dir '" + dir.Path().string() + "' > '" +
                              (dir / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string terminal = ReadText(dir / "out.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
  EXPECT_THAT(terminal, HasSubstr("ropewrap.log is not a regular file; logging to the terminal"));
  EXPECT_THAT(terminal, HasSubstr("events.jsonl is not a regular file; events are left out"));
  EXPECT_THAT(terminal, HasSubstr("[info] headless: ran 120 frames"));
}

}  // namespace
}  // namespace rw
