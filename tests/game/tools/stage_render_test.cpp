// A stage drawn as it first appears: the whole portrait screen, the stage at its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/registry.hpp"
#include "game/tools/stage_render.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/log/log.hpp"
#include "platform/render/png_io.hpp"
#include "platform/scene/registry.hpp"
#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::kAssets;

namespace fs = std::filesystem;

// The level is read from the file name alone, with or without a folder in front of it and with or
// without a leading zero. A name of another form, a number of 0 or text after .json gives the
// fallback level 3.
TEST(StageRender, LevelComesFromTheFileName) {
  const struct {
    const char* file;
    int level;
  } cases[] = {{"stage01.json", 1},    {"stages/stage30.json", 30}, {"stage7.json", 7},
               {"test_stage.json", 3}, {"stage00.json", 3},         {"stage12.json.bak", 3}};
  for (const auto& c : cases) EXPECT_EQ(game::LevelOfStageFile(c.file), c.level) << c.file;
}

TEST(StageRender, DrawsTheStageOnThePortraitScreenOrSaysWhyNot) {
  log::Capture capture;
  test::TempDir dir;
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  game::RegisterGameComponents(registry);
  const fs::path main = kAssets / "main.json";

  // RenderStage answers with an empty string when the picture was written and with the reason when
  // it was not. The picture is then read back from the disk, so the check covers the saved file
  // too.
  const fs::path out = dir / "stage04.png";
  ASSERT_EQ(game::RenderStage(registry, main, kAssets, kAssets / "stages/stage04.json", out), "");
  std::string error;
  const std::optional<Bitmap> picture = LoadPng(out, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 540);
  EXPECT_EQ(picture->height, 960);

  // Well-formed JSON with a component type that the registry does not hold, so the refusal has to
  // come from building the stage and not from parsing the text.
  dir.Write("broken.json",
            "{\"objects\": [{\"name\": \"Broken\", \"components\": [{\"type\": \"Nope\"}]}]}");
  const std::string refused =
      game::RenderStage(registry, main, kAssets, dir / "broken.json", dir / "broken.png");
  EXPECT_NE(refused.find("Nope"), std::string::npos) << refused;
  // A refused stage leaves no picture behind.
  EXPECT_FALSE(fs::exists(dir / "broken.png"));
}

}  // namespace
}  // namespace rw
