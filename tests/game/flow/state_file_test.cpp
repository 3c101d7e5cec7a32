// --state-file on a disk that fills up: the reader keeps the last whole file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>

#include "game/tools/state_snapshot.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "support/full_disk.hpp"
#include "support/temp_dir.hpp"

namespace rw::game {
namespace {

using ::testing::HasSubstr;

// Writes once with room, twice under FullDisk and once more after it. The scene is never stepped
// in between, so each successful write yields the same text and one saved copy serves both
// comparisons.
TEST(StateFile, AFullDiskKeepsTheLastWholeFileAndSaysSoOnce) {
  test::TempDir dir;
  Scene scene;
  StateFileWriter writer(scene, dir / "state.json");
  writer.WriteNow();
  const std::string whole = dir.Read("state.json");
  // Has to be longer than the 16 given to FullDisk, or the later writes could fit and nothing
  // would fail.
  ASSERT_GT(whole.size(), 16u);
  log::Capture capture;
  {
    test::FullDisk full(16);
    writer.WriteNow();
    writer.WriteNow();
  }
  EXPECT_EQ(dir.Read("state.json"), whole);
  EXPECT_FALSE(std::filesystem::exists(dir / "state.json.tmp"));
  // Two failed writes share one error.
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_THAT(capture.Errors()[0], HasSubstr("cannot write " + (dir / "state.json.tmp").string()));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("keeps the last state written"));
  writer.WriteNow();
  EXPECT_EQ(dir.Read("state.json"), whole);
}

}  // namespace
}  // namespace rw::game
