// The game binary played by an input script with no window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  // Also the value for a run that did not exit normally, so it matches neither of the codes the
  // tests expect, 0 and 1.
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

class ScriptHeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side in separate folders. The
    // removal below clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("ropewrap_script_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // another process is given the path.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  Outcome Run(const fs::path& script, const std::string& more = "") {
    const fs::path out = dir_ / "out.txt";
    // Single quotes keep spaces in the paths intact, so no path may contain a single quote itself.
    // The extra arguments go in unquoted for the shell to split.
    const std::string command = std::string("'") + ROPEWRAP_BINARY + "' --headless --script '" +
                                script.string() + "' --data-dir '" + (dir_ / "data").string() +
                                "' --assets '" + (dir_ / "assets").string() + "' " + more + " > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    o.output = text.str();
    return o;
  }

  fs::path dir_;
};

TEST_F(ScriptHeadlessRun, RunsUntilTheScriptEnds) {
  const fs::path script = Write("drag.txt", "# drag a little\ndown 0 0\ndrag 1 1 0.05\nup\n");
  const Outcome o = Run(script);
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("input script " + script.string() + ": ran to its end"),
            std::string::npos)
      << o.output;
  EXPECT_NE(o.output.find("headless: ran 5 frames"), std::string::npos) << o.output;
}

TEST_F(ScriptHeadlessRun, QuitEndsTheRunEarly) {
  const Outcome o = Run(Write("quit.txt", "frames 2\nquit\ndown 0 0\nwait 100\n"));
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("quit at line 2"), std::string::npos) << o.output;
  // Two frames come from the first line and one more from the quit; going on to the long wait
  // would raise the count.
  EXPECT_NE(o.output.find("headless: ran 3 frames"), std::string::npos) << o.output;
}

TEST_F(ScriptHeadlessRun, ABadScriptFailsWithItsLine) {
  // The faulty line comes second in each script, after a valid one, so the reported number has to
  // follow the lines. One case has too few arguments, the other an unknown name.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"down 0 0\nmove 1\n", ":2: move needs 2 arguments (move X Y), got 1"},
      {"wait 0.1\ntap Start\n", ":2: tap: no interface element or sprite button is named 'Start'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path script = Write("bad.txt", c.text);
    const Outcome o = Run(script);
    EXPECT_EQ(o.exitCode, 1) << o.output;
    EXPECT_NE(o.output.find("[error] input script " + script.string() + c.error), std::string::npos)
        << o.output;
  }
}

TEST_F(ScriptHeadlessRun, AMissingScriptFails) {
  // SetUp has emptied the folder and nothing writes this file.
  const Outcome o = Run(dir_ / "none.txt");
  EXPECT_EQ(o.exitCode, 1) << o.output;
  EXPECT_NE(o.output.find("cannot read the input script"), std::string::npos) << o.output;
}

}  // namespace
