/*
 * Scans the asset files to hold their colours to the palette and their picture names to files that
 * exist, and draws the SVG art through the image cache. The text checks use regular expressions on
 * the raw files instead of parsing them, so a colour is whatever the patterns match. Failures
 * inside the loops mostly do not stop a test, so one run can report several bad files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/log/log.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/scene/palette.hpp"
#include "support/repo_files.hpp"

#ifndef ROPEWRAP_SOURCE_DIR
#define ROPEWRAP_SOURCE_DIR "."
#endif

namespace rw {
namespace {

using test::kAssets;
using test::ReadText;

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& dir,
                                              const std::string& extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes failures come out in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  return files;
}

// Every colour of the art is a palette name, so the palette file alone decides the colours.
TEST(Art, EveryColourInTheArtIsAPaletteName) {
  // An id made of hex digits, as in url(#face), matches this pattern too, so the search below runs
  // on a copy without the url parts.
  const std::regex hex("#[0-9a-fA-F]{3,8}\\b");
  const std::regex function("\\b(rgba?|hsla?)\\s*\\(");
  // Colour attributes and style declarations with their values.
  const std::regex paint(
      "\\b(fill|stroke|stop-color|flood-color|lighting-color|color)\\s*(=\\s*[\"']|:\\s*)([^\"';]*"
      ")");
  // This must match the whole value. From `stroke: red;` the paint pattern captures `red`, which
  // is refused, while `var(--rope)` has the accepted form.
  const std::regex allowed("\\s*(none|var\\(--[a-z]+\\)|url\\(#[\\w-]+\\))\\s*");
  const auto svgs = FilesUnder(kAssets / "art", ".svg");
  // With no files the loop would check nothing and the test would pass.
  ASSERT_FALSE(svgs.empty());
  for (const auto& file : svgs) {
    const std::string text = ReadText(file);
    // The match keeps iterators into the string it searched, so that string has to be a named
    // variable that outlives the failure message.
    std::smatch m;
    // url(#id) names an element, not a colour.
    const std::string withoutUrls = std::regex_replace(text, std::regex("url\\(#[\\w-]+\\)"), "");
    EXPECT_FALSE(std::regex_search(withoutUrls, m, hex))
        << file.filename() << " holds the colour " << m.str();
    EXPECT_FALSE(std::regex_search(text, m, function))
        << file.filename() << " holds a colour function " << m.str();
    for (std::sregex_iterator it(text.begin(), text.end(), paint), end; it != end; ++it) {
      // Width, opacity and rule attributes share the prefix; only colours are checked.
      const std::string value = (*it)[3].str();
      if ((*it)[1] == "fill" && it->str().find("fill-") != std::string::npos) continue;
      EXPECT_TRUE(std::regex_match(value, allowed))
          << file.filename() << ": " << it->str() << " is not a palette name";
    }
  }
}

TEST(Art, EverySvgDrawsThroughTheImageCacheWithoutAnError) {
  log::Capture capture;
  ImageCache images(kAssets);
  for (const auto& file : FilesUnder(kAssets / "art", ".svg")) {
    const std::string relative = std::filesystem::relative(file, kAssets).string();
    BitmapPtr bitmap = images.GetSized(relative, 64, 64);
    ASSERT_TRUE(bitmap) << relative;
    bool drawn = false;
    // Pixels are four bytes with alpha last, so the walk visits bytes 3, 7, 11 and so on. One
    // pixel that is not fully transparent is enough.
    for (size_t i = 3; i < bitmap->rgba.size() && !drawn; i += 4) drawn = bitmap->rgba[i] > 0;
    EXPECT_TRUE(drawn) << relative << " draws nothing";
  }
  EXPECT_THAT(capture.Errors(), ::testing::IsEmpty());
}

// The stages and screens take their colours from the palette too; white only means "the
// picture as drawn" (no tint).
TEST(Art, EveryColourTheScenesNameIsAPaletteColour) {
  std::string error;
  const auto palette = Palette::Load(kAssets / Palette::kFileName, error);
  ASSERT_TRUE(palette) << error;
  // The value is captured whole, as a string or an array. `"rope"` and `["rope", 0.5]` both yield
  // the name `rope` through the next pattern, while `[1, 0, 0]` holds no quoted name and fails.
  const std::regex colourField("\"(_\\w*[Cc]olou?r)\"\\s*:\\s*(\"[^\"]*\"|\\[[^\\]]*\\])");
  const std::regex named("\\[?\\s*\"([a-z]+)\"\\s*(,\\s*[0-9.]+\\s*)?\\]?");
  // The main scene and the stages; the platform's demo scenes keep colours of their own.
  std::vector<std::filesystem::path> scenes = FilesUnder(kAssets / "stages", ".json");
  scenes.push_back(kAssets / "main.json");
  for (const auto& file : scenes) {
    const std::string text = ReadText(file);
    for (std::sregex_iterator it(text.begin(), text.end(), colourField), end; it != end; ++it) {
      const std::string value = (*it)[2].str();
      std::smatch m;
      // The match must stay on the left of the `&&`, because it fills the group that the palette
      // lookup reads.
      const bool fromPalette =
          std::regex_match(value, m, named) && palette->Find(m[1].str()) != nullptr;
      EXPECT_TRUE(fromPalette || value == "\"#ffffff\"")
          << std::filesystem::relative(file, kAssets) << ": " << it->str()
          << " is not a palette colour";
    }
  }
}

TEST(Art, EveryPictureTheScenesNameExists) {
  const std::regex image("\"image\"\\s*:\\s*\"([^\"]+)\"");
  // Demo scenes are included here, unlike in the colour test. Picture paths are relative to the
  // assets directory, not to the file that names them.
  for (const auto& file : FilesUnder(kAssets, ".json")) {
    const std::string text = ReadText(file);
    for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it)
      EXPECT_TRUE(std::filesystem::is_regular_file(kAssets / (*it)[1].str()))
          << file.filename() << " names the missing picture " << (*it)[1];
  }
}

}  // namespace
}  // namespace rw
