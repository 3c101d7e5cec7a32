// Draws the game's screens headless in fixed states (an input script with screenshots) and
// compares each picture with its reviewed reference under tests/pictures/reference/.
// ROPEWRAP_UPDATE_PICTURES=1 writes the new pictures there instead; commit them once they
// have been looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/png_io.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

const std::filesystem::path kSource = ROPEWRAP_SOURCE_DIR;
const std::filesystem::path kReferences = kSource / "tests" / "pictures" / "reference";

struct Difference {
  bool sameSize = true;
  int maxChannel = 0;        // largest difference of one channel, 0..255
  size_t overTolerance = 0;  // pixels whose largest channel difference exceeds the tolerance
  Bitmap picture;            // the reference dimmed, with the differing pixels in magenta
};

Difference Compare(const Bitmap& actual, const Bitmap& reference, int tolerance) {
  Difference d;
  if (actual.width != reference.width || actual.height != reference.height) {
    d.sameSize = false;
    return d;
  }
  d.picture = Bitmap(actual.width, actual.height);
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const uint8_t* a = actual.Pixel(x, y);
      const uint8_t* r = reference.Pixel(x, y);
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - r[c]));
      d.maxChannel = std::max(d.maxChannel, worst);
      uint8_t* out = d.picture.Pixel(x, y);
      if (worst > tolerance) {
        ++d.overTolerance;
        out[0] = 255, out[1] = 0, out[2] = 255;
      } else {
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(r[c] / 3);
      }
      out[3] = 255;
    }
  }
  return d;
}

TEST(PictureCheck, ComparisonToleratesSmallChangesAndMarksLargeOnes) {
  Bitmap a(4, 2), b(4, 2);
  for (auto& v : a.rgba) v = 100;
  b.rgba = a.rgba;
  b.Pixel(1, 0)[0] = 110;  // within the tolerance
  b.Pixel(2, 1)[2] = 160;  // beyond it
  const Difference d = Compare(a, b, 12);
  EXPECT_EQ(d.maxChannel, 60);
  EXPECT_EQ(d.overTolerance, 1u);
  EXPECT_EQ(d.picture.Pixel(2, 1)[0], 255);
  EXPECT_FALSE(Compare(a, Bitmap(2, 4), 12).sameSize);
}

TEST(PictureCheck, EveryScreenLooksAsReviewed) {
  // Edges may move by a shade between library versions; a changed look moves far more.
  constexpr int kTolerance = 24;
  constexpr double kMaxShareOver = 0.002;
  test::TempDir dir;
  // Each run saves its pictures in the data directory's screenshots/.
  const std::string binary = std::string("'") + ROPEWRAP_BINARY + "' --headless --assets '" +
                             (kSource / "assets").string() + "' --data-dir data ";
  const std::string runs[] = {
      binary + "--script '" + (kSource / "tests/pictures/screens.script").string() + "'",
      binary +
          "--scene demo/art_sheet.json --screenshot data/screenshots/art-sheet.png "
          "--at-frame 2",
  };
  std::ostringstream output;
  for (const std::string& run : runs) {
    const int status =
        std::system(("cd '" + dir.Path().string() + "' && " + run + " > out.txt 2>&1").c_str());
    output << std::ifstream(dir / "out.txt").rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << "\n" << output.str();
  }

  const std::filesystem::path shots = dir / "data" / "screenshots";
  std::set<std::string> taken, references;
  for (const auto& e : std::filesystem::directory_iterator(shots))
    taken.insert(e.path().filename().string());
  if (std::filesystem::exists(kReferences))
    for (const auto& e : std::filesystem::directory_iterator(kReferences))
      if (e.path().extension() == ".png") references.insert(e.path().filename().string());
  ASSERT_FALSE(taken.empty()) << output.str();

  const char* update = std::getenv("ROPEWRAP_UPDATE_PICTURES");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(kReferences);
    for (const auto& name : references)
      if (!taken.count(name)) std::filesystem::remove(kReferences / name);
    for (const auto& name : taken)
      std::filesystem::copy_file(shots / name, kReferences / name,
                                 std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << taken.size() << " reference pictures to " << kReferences
                 << "; look at them before committing";
  }

  // Differences are kept beside the build for a look.
  const std::filesystem::path diffs =
      std::filesystem::path(ROPEWRAP_BINARY).parent_path() / "picture-diffs";
  std::filesystem::remove_all(diffs);
  for (const auto& name : references)
    EXPECT_TRUE(taken.count(name)) << "the script no longer takes " << name;
  for (const auto& name : taken) {
    SCOPED_TRACE(name);
    if (!references.count(name)) {
      ADD_FAILURE() << name << " has no reference picture; run this test with "
                    << "ROPEWRAP_UPDATE_PICTURES=1, look at the new picture and commit it";
      continue;
    }
    std::string error;
    const auto actual = LoadPng(shots / name, error);
    ASSERT_TRUE(actual) << error;
    const auto reference = LoadPng(kReferences / name, error);
    ASSERT_TRUE(reference) << error;
    const Difference d = Compare(*actual, *reference, kTolerance);
    const size_t allowed =
        static_cast<size_t>(kMaxShareOver * static_cast<double>(actual->width) * actual->height);
    if (d.sameSize && d.overTolerance <= allowed) continue;
    std::filesystem::create_directories(diffs);
    std::filesystem::copy_file(shots / name, diffs / name,
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path marked = diffs / ("diff-" + name);
    if (d.sameSize) SavePng(marked, d.picture, error);
    ADD_FAILURE() << name << ": "
                  << (d.sameSize ? std::to_string(d.overTolerance) +
                                       " pixels differ by more than " + std::to_string(kTolerance) +
                                       " (largest " + std::to_string(d.maxChannel) +
                                       "); differences in magenta: " + marked.string()
                                 : "the picture's size changed")
                  << "; new picture: " << (diffs / name).string()
                  << ". If the change is meant, run with ROPEWRAP_UPDATE_PICTURES=1 and commit";
  }
}

}  // namespace
}  // namespace rw
