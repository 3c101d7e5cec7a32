// --state-file on a disk that fills up: the reader keeps the last whole file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "game/tools/state_snapshot.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "support/temp_dir.hpp"

namespace rw::game {
namespace {

using ::testing::HasSubstr;

// A file-size limit stands in for a full disk: a write past it fails (EFBIG) where one past
// the disk's end would (ENOSPC).
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(StateFile, AFullDiskKeepsTheLastWholeFileAndSaysSoOnce) {
  test::TempDir dir;
  Scene scene;
  StateFileWriter writer(scene, dir / "state.json");
  writer.WriteNow();
  const std::string whole = dir.Read("state.json");
  ASSERT_GT(whole.size(), 16u);
  log::Capture capture;
  {
    FullDisk full(16);
    writer.WriteNow();
    writer.WriteNow();
  }
  EXPECT_EQ(dir.Read("state.json"), whole);
  EXPECT_FALSE(std::filesystem::exists(dir / "state.json.tmp"));
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_THAT(capture.Errors()[0], HasSubstr("cannot write " + (dir / "state.json.tmp").string()));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("keeps the last state written"));
  writer.WriteNow();
  EXPECT_EQ(dir.Read("state.json"), whole);
}

}  // namespace
}  // namespace rw::game
