#include "platform/log/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::ReadText;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(Log, CaptureReadsLinesInOrderWithTheirLevel) {
  log::Capture capture;
  log::Info("first");
  log::Error("second");
  log::Lifecycle("third");
  EXPECT_THAT(capture.Texts(), ElementsAre("first", "second", "third"));
  EXPECT_THAT(capture.Errors(), ElementsAre("second"));
  EXPECT_EQ(capture.Lines()[0].level, log::Level::Info);
  EXPECT_EQ(capture.Lines()[2].level, log::Level::Lifecycle);
}

// Texts from outside reach lines as they are: a control character in one must not split the
// line, forge another or drive the terminal.
TEST(Log, ControlCharactersAreEscapedSoEveryLineStaysOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"type \"A\n[info] store: forged\"", "type \"A\\n[info] store: forged\""},
      {"clear \x1b[2J now", "clear \\x1b[2J now"},
      {std::string("nul \0 bell \a del \x7f cr \r tab \t", 29),
       "nul \\x00 bell \\x07 del \\x7f cr \\r tab \\t"},
      {"c1 \xc2\x9b"
       "2J, but \xc2\xa0 and \xc3\xa9 stay",
       "c1 \\u009b2J, but \xc2\xa0 and \xc3\xa9 stay"},
      {"ends in \xc2", "ends in \xc2"},
      // Past the first eight characters, at the start and the end of a group of eight.
      {"eight ok\x01 and fifteen\x7f", "eight ok\\x01 and fifteen\\x7f"},
      {"a long line of plain text, then\x1b", "a long line of plain text, then\\x1b"},
  };
  for (const auto& [text, logged] : cases) {
    log::Capture capture;
    log::Error(text);
    EXPECT_THAT(capture.Texts(), ElementsAre(logged));
  }
}

TEST(Log, EverySinkGetsTheLineBeyondTheFewKeptOnTheStack) {
  std::vector<std::unique_ptr<log::Capture>> captures;
  for (int i = 0; i < 12; ++i) captures.push_back(std::make_unique<log::Capture>());
  log::Info("to all");
  for (const auto& capture : captures) EXPECT_THAT(capture->Texts(), ElementsAre("to all"));
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
  log::Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) log::Info("thread " + std::to_string(t) + " line");
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.Lines().size(), 400u);
  EXPECT_EQ(capture.Count("thread 3 line"), 100u);
}

class LogFile : public ::testing::Test {
 protected:
  void TearDown() override { log::CloseFile(); }
  log::Capture quiet_;
  test::TempDir dir_;
  const std::filesystem::path path_ = dir_ / "logs" / "ropewrap.log";
};

TEST_F(LogFile, HoldsInformationUntilAnErrorOrAFlushThenWritesStampedLinesInOrder) {
  log::FileOptions options;
  options.flushEvery = std::chrono::hours(1);
  ASSERT_TRUE(log::OpenFile(path_, options));
  log::Info("into the file");
  log::Lifecycle("a lifecycle line");
  EXPECT_EQ(ReadText(path_), "");
  log::Error("and an error");
  const std::string text = ReadText(path_);
  EXPECT_THAT(text, HasSubstr(" [info] into the file\n"));
  EXPECT_LT(text.find("into the file"), text.find(" [info] a lifecycle line\n"));
  EXPECT_LT(text.find("a lifecycle line"), text.find(" [error] and an error\n"));

  log::Info("after the error");
  log::FlushFile();
  EXPECT_THAT(ReadText(path_), HasSubstr("after the error"));
}

// The lines of the file without their time stamps.
std::vector<std::string> Unstamped(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(20));
  return lines;
}

// A diagnostic line that comes every frame is written once, and again when its value changes;
// errors and lifecycle lines always are; the count of what was left out ends the file.
// Verbose, the file keeps every line.
TEST_F(LogFile, RepeatedDiagnosticLinesAreWrittenOnceUnlessVerbose) {
  for (const bool verbose : {false, true}) {
    log::SetVerbose(verbose);
    ASSERT_TRUE(log::OpenFile(path_));
    for (int frame = 0; frame < 50; ++frame) {
      log::Info("Flag = 0");
      log::Info("IsAllInTheCollider = False");
    }
    log::Info("Flag = 1");
    log::Info("Flag = 0");
    log::Info("Flag = 0");
    for (int i = 0; i < 2; ++i) {
      log::Error("the same error");
      log::Lifecycle("the same lifecycle line");
    }
    log::CloseFile();
    const std::vector<std::string> lines = Unstamped(path_);
    std::filesystem::remove(path_);
    if (verbose) {
      EXPECT_EQ(lines.size(), 107u);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "[info] Flag = 0"), 52);
      continue;
    }
    EXPECT_THAT(
        lines,
        ElementsAre("[info] Flag = 0", "[info] IsAllInTheCollider = False", "[info] Flag = 1",
                    "[info] Flag = 0", "[error] the same error", "[info] the same lifecycle line",
                    "[error] the same error", "[info] the same lifecycle line",
                    "[info] log: 99 repeated lines left out, each the same as the line "
                    "of its kind before it; --verbose writes every line"));
  }
  log::SetVerbose(false);
}

// With nothing but the file listening, repeats are left out on the thread that writes them;
// the file still reads as its own rule writes it: a line of another thread, a changed value
// and a repeat after the window each bring the line back, and every left-out line is counted.
TEST(LogFileAlone, RepeatsLeftOutByTheirOwnThreadReadAsTheFileRuleWritesThem) {
  test::TempDir dir;
  const auto path = dir.Path() / "ropewrap.log";
  log::FileOptions options;
  options.repeatWindow = std::chrono::milliseconds(200);
  ASSERT_TRUE(log::OpenFile(path, options));
  for (int frame = 0; frame < 50; ++frame) {
    log::Info("Flag = 0");
    log::Info("IsAllInTheCollider = False");
    if (frame == 25) std::thread([] { log::Info("Banner ad loaded"); }).join();
  }
  log::Info("Flag = 1");
  log::Info("Flag = 0");
  log::Info("Flag = 0");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  log::Info("Flag = 0");
  log::CloseFile();
  EXPECT_THAT(
      Unstamped(path),
      ElementsAre("[info] Flag = 0", "[info] IsAllInTheCollider = False", "[info] Banner ad loaded",
                  "[info] Flag = 1", "[info] Flag = 0", "[info] Flag = 0",
                  "[info] log: 99 repeated lines left out, each the same as the line "
                  "of its kind before it; --verbose writes every line"));
}

TEST_F(LogFile, BufferedLinesReachTheFileOnTheirOwn) {
  log::FileOptions options;
  options.flushEvery = std::chrono::milliseconds(20);
  ASSERT_TRUE(log::OpenFile(path_, options));
  log::Info("written by the flusher");
  // Waits for the flusher, however slow the machine; the test measures no speed.
  for (int i = 0; i < 500 && ReadText(path_).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_THAT(ReadText(path_), HasSubstr("written by the flusher"));
}

TEST_F(LogFile, RotatesAtItsSizeKeepingOnePreviousFile) {
  log::FileOptions options;
  options.rotateAtBytes = 400;
  ASSERT_TRUE(log::OpenFile(path_, options));
  for (int i = 0; i < 40; ++i) log::Error("line " + std::to_string(i) + " of the test");
  log::CloseFile();

  std::filesystem::path previous = path_;
  previous += ".1";
  const std::string current = ReadText(path_), before = ReadText(previous);
  EXPECT_LE(current.size(), 400u);
  EXPECT_LE(before.size(), 400u);
  EXPECT_GT(before.size(), 300u);
  EXPECT_THAT(current, HasSubstr("line 39 of"));
  EXPECT_THAT(before + current, Not(HasSubstr("line 0 of")));
  // No line lost between the two files.
  const std::string both = before + current;
  const auto first = both.find("[error] line ");
  const int from = std::stoi(both.substr(first + 13));
  for (int i = from; i < 40; ++i) EXPECT_THAT(both, HasSubstr("line " + std::to_string(i) + " of"));
  std::filesystem::path older = path_;
  older += ".2";
  EXPECT_FALSE(std::filesystem::exists(older));
}

TEST_F(LogFile, AnUnwritableFileIsReportedAndTheTerminalStillLogs) {
  std::ofstream(dir_ / "taken") << "a file where the folder should be";
  EXPECT_FALSE(log::OpenFile(dir_ / "taken" / "ropewrap.log"));
  EXPECT_THAT(quiet_.Errors(), ElementsAre(HasSubstr("taken/ropewrap.log cannot be opened")));
}

// A child process writes two buffered lines and ends by returning, aborting or crashing.
TEST_F(LogFile, WhatIsBufferedSurvivesTheExitAndACrash) {
  const struct {
    const char* how;
    bool crashes;
    const char* lastLine;
  } cases[] = {
      {"exit", false, nullptr},
      {"abort", true, "[error] log: the game stopped on signal 6 (abort)"},
      {"segv", true, "[error] log: the game stopped on signal 11 (segmentation fault)"},
  };
  for (const auto& c : cases) {
    const auto file = dir_ / (std::string(c.how) + ".log");
    const std::string command = std::string("'") + ROPEWRAP_LOG_CHILD + "' '" + file.string() +
                                "' " + c.how + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, !c.crashes) << c.how;
    const std::string text = ReadText(file);
    EXPECT_THAT(text, HasSubstr("[info] child line 1\n")) << c.how;
    EXPECT_THAT(text, HasSubstr("[info] child line 2\n")) << c.how;
    if (c.lastLine) {
      EXPECT_THAT(text, HasSubstr(c.lastLine)) << c.how;
    }
  }
}

}  // namespace
}  // namespace rw
