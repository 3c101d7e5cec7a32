#include "platform/log/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace rw {
namespace {

using ::testing::ElementsAre;

TEST(Log, CaptureReadsLinesInOrderWithTheirLevel) {
  log::Capture capture;
  log::Info("first");
  log::Error("second");
  EXPECT_THAT(capture.Texts(), ElementsAre("first", "second"));
  EXPECT_THAT(capture.Errors(), ElementsAre("second"));
  EXPECT_EQ(capture.Lines()[0].level, log::Level::Info);
}

TEST(Log, EverySinkGetsTheLineBeyondTheFewKeptOnTheStack) {
  std::vector<std::unique_ptr<log::Capture>> captures;
  for (int i = 0; i < 12; ++i) captures.push_back(std::make_unique<log::Capture>());
  log::Info("to all");
  for (const auto& capture : captures) EXPECT_THAT(capture->Texts(), ElementsAre("to all"));
}

TEST(Log, FileSinkAppendsStampedLines) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ropewrap-log-test-" + std::to_string(::getpid())) / "ropewrap.log";
  std::filesystem::remove_all(path.parent_path());
  {
    log::Capture quiet;
    ASSERT_TRUE(log::OpenFile(path));
    log::Info("into the file");
    log::Error("and an error");
    log::CloseFile();
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), ::testing::HasSubstr(" [info] into the file\n"));
  EXPECT_THAT(text.str(), ::testing::HasSubstr(" [error] and an error\n"));
  std::filesystem::remove_all(path.parent_path());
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

}  // namespace
}  // namespace rw
