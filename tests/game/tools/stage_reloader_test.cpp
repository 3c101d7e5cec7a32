// Live reload of a stage file: a save that does not load keeps the stage in play and shows
// the loader's line; the next good save rebuilds the stage from the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/rope/line_rendering_manager.hpp"
#include "game/tools/stage_reloader.hpp"
#include "support/game_fixture.hpp"
#include "support/repo_files.hpp"

namespace rw {
namespace {

using test::kAssets;
using test::ReadText;

namespace fs = std::filesystem;

// Writes `text` and moves the file's time on, so that a save within the same clock tick
// still reads as a change.
void Save(const fs::path& file, const std::string& text, int secondsLater) {
  std::ofstream(file, std::ios::trunc) << text;
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(secondsLater));
}

TEST(StageReloader, ABrokenSaveKeepsTheStageAndAGoodSaveRebuildsIt) {
  test::TempDir files;
  fs::create_directories(files / "stages");
  fs::copy_file(kAssets / "palette.json", files / "palette.json");
  fs::copy_file(kAssets / "stages" / "rope_collider.json", files / "stages" / "rope_collider.json");
  const fs::path file = files / "stages" / "live.json";
  const std::string good = ReadText(kAssets / "stages" / "stage03.json");
  Save(file, good, 0);

  test::GameFixture f(test::InstantServices(), [&](test::GameFixture& g) {
    SceneLoader loader(*g.scene, g.registry);
    SceneFileOptions options;
    options.asTemplate = true;
    options.uniqueNames = true;
    const SceneFileResult loaded = loader.LoadFile(file, options);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    g.game->_testStage = g.scene->Instantiate(loaded.Root());
  });
  ASSERT_TRUE(f.Ok()) << f.error;
  game::StageReloader reloader(*f.scene, f.registry, file);
  f.loop->AddSystem(reloader);
  ASSERT_TRUE(f.StartFromTitle());
  const ObjectRef first = f.game->CurrentStage()->ObjectHandle();

  std::string broken = good;
  broken.replace(broken.find("\"_hookableIndex\": 1"), 19, "\"_hookableIndex\": \"one\"");
  Save(file, broken, 1);
  f.Step(40);
  EXPECT_NE(reloader.Message().find("_hookableIndex"), std::string::npos) << reloader.Message();
  EXPECT_EQ(f.game->CurrentStage()->ObjectHandle(), first);
  EXPECT_EQ(f.Status(), game::GameStatus::PlayInGame);

  std::string moved = good;
  const std::string goal = "\"name\": \"Goal\", \"tag\": \"Goal\", \"position\": [0, 2.9]";
  ASSERT_NE(moved.find(goal), std::string::npos);
  moved.replace(moved.find(goal), goal.size(),
                "\"name\": \"Goal\", \"tag\": \"Goal\", \"position\": [-1.5, 2.9]");
  Save(file, moved, 2);
  f.Step(40);
  EXPECT_TRUE(reloader.Message().empty()) << reloader.Message();
  ASSERT_TRUE(f.RunUntil([&] {
    Ref<game::StageManager> now = f.game->CurrentStage();
    return now && now->ObjectHandle() != first && !f.game->IsStartingGame();
  }));
  auto* rope = f.game->CurrentStage()->Object().GetComponent<game::LineRenderingManager>();
  ASSERT_NE(rope, nullptr);
  EXPECT_FLOAT_EQ(rope->_goalObj->Position().x, -1.5f);
  // No interstitial came before the rebuilt stage.
  for (const std::string& name : f.EventNames()) EXPECT_EQ(name.find("Int_"), std::string::npos);
}

}  // namespace
}  // namespace rw
