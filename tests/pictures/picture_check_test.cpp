// Draws the game's screens headless in fixed states (an input script with screenshots) and
// compares each picture with its reviewed reference under tests/pictures/reference/.
// ROPEWRAP_UPDATE_PICTURES=1 writes the pictures that changed there instead; commit them
// once they have been looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/render/png_io.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

const std::filesystem::path kSource = ROPEWRAP_SOURCE_DIR;
const std::filesystem::path kReferences = kSource / "tests" / "pictures" / "reference";

// A default one has the same size and an empty picture. That is the state of a screen without a
// reference, so a caller must look at both before saving the marked copy.
struct Difference {
  bool sameSize = true;
  int maxChannel = 0;        // largest difference of one channel, 0..255
  size_t overTolerance = 0;  // pixels whose largest channel difference exceeds the tolerance
  Bitmap picture;            // the reference dimmed, with the differing pixels in magenta
};

// Rates each pixel by its worst channel, alpha included; a difference equal to the tolerance still
// passes. Pictures of different sizes have no matching pixels, so it returns at once with the
// counts at zero and no marked picture.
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
      // The bytes widen to int before the subtraction, so a darker actual pixel gives a negative
      // number for abs and does not wrap around.
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - r[c]));
      d.maxChannel = std::max(d.maxChannel, worst);
      uint8_t* out = d.picture.Pixel(x, y);
      if (worst > tolerance) {
        ++d.overTolerance;
        out[0] = 255, out[1] = 0, out[2] = 255;
      } else {
        // A third of the brightness, 150 becoming 50 for example, lets the magenta stand out while
        // the screen stays recognisable.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(r[c] / 3);
      }
      // Opaque even where the reference is transparent, so that a marked pixel cannot vanish.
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
  // The changes are 10 and 60 against a tolerance of 12. Both feed the largest difference, but
  // only the second counts as a pixel over.
  const Difference d = Compare(a, b, 12);
  EXPECT_EQ(d.maxChannel, 60);
  EXPECT_EQ(d.overTolerance, 1u);
  EXPECT_EQ(d.picture.Pixel(2, 1)[0], 255);
  // 2 by 4 holds as many pixels as 4 by 2, so this fails if only the amount of data is compared.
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
  // Both runs write into the same screenshots folder, so their pictures are collected in one pass
  // afterwards.
  const std::string runs[] = {
      binary + "--stage stages/test_stage.json --script '" +
          (kSource / "tests/pictures/screens.script").string() + "'",
      binary +
          "--scene demo/art_sheet.json --screenshot data/screenshots/art-sheet.png "
          "--at-frame 2",
  };
  std::ostringstream output;
  for (const std::string& run : runs) {
    const int status =
        std::system(("cd '" + dir.Path().string() + "' && " + run + " > out.txt 2>&1").c_str());
    // The next run overwrites out.txt, so its text is gathered here and a failure can show the
    // output of both.
    output << std::ifstream(dir / "out.txt").rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << "\n" << output.str();
  }

  const std::filesystem::path shots = dir / "data" / "screenshots";
  std::set<std::string> taken, references;
  for (const auto& e : std::filesystem::directory_iterator(shots))
    taken.insert(e.path().filename().string());
  // On a first update the folder may not exist yet, and a directory_iterator over a missing folder
  // throws.
  if (std::filesystem::exists(kReferences))
    for (const auto& e : std::filesystem::directory_iterator(kReferences))
      if (e.path().extension() == ".png") references.insert(e.path().filename().string());
  // Has to come before the loop over the references: with no pictures taken, an update would
  // delete every reference.
  ASSERT_FALSE(taken.empty()) << output.str();

  const char* update = std::getenv("ROPEWRAP_UPDATE_PICTURES");
  // Only the exact value 1 updates; 0 or an empty value still compares.
  const bool updating = update && std::string(update) == "1";
  // Differences are kept beside the build for a look.
  const std::filesystem::path diffs =
      std::filesystem::path(ROPEWRAP_BINARY).parent_path() / "picture-diffs";
  // Emptied on each run, so that whatever lies there afterwards belongs to this run.
  std::filesystem::remove_all(diffs);
  // A reference without a picture means that a screen was dropped or renamed. An update deletes
  // it, a normal run fails.
  for (const auto& name : references) {
    if (taken.count(name)) continue;
    if (updating)
      std::filesystem::remove(kReferences / name);
    else
      ADD_FAILURE() << "the script no longer takes " << name;
  }
  std::vector<std::string> written;
  for (const auto& name : taken) {
    SCOPED_TRACE(name);
    std::string error;
    const auto actual = LoadPng(shots / name, error);
    ASSERT_TRUE(actual) << error;
    // Stays empty as long as the picture matches; any text in it leads to an update or a failure
    // below.
    std::string problem;
    Difference d;
    if (!references.count(name)) {
      problem = "has no reference picture";
    } else {
      const auto reference = LoadPng(kReferences / name, error);
      ASSERT_TRUE(reference) << error;
      d = Compare(*actual, *reference, kTolerance);
      // The cast drops the fraction: a picture of 540 by 960 gives 1036.8, so 1036 pixels may
      // differ and 1037 fail.
      const size_t allowed =
          static_cast<size_t>(kMaxShareOver * static_cast<double>(actual->width) * actual->height);
      // The size is asked first, because a changed size leaves the pixel count at 0 and would
      // otherwise pass as a match.
      if (!d.sameSize)
        problem = "the picture's size changed";
      else if (d.overTolerance > allowed)
        problem = std::to_string(d.overTolerance) + " pixels differ by more than " +
                  std::to_string(kTolerance) + " (largest " + std::to_string(d.maxChannel) + ")";
    }
    if (problem.empty()) continue;
    if (updating) {
      // Only changed pictures are written, so a review sees what the change moved.
      std::filesystem::create_directories(kReferences);
      std::filesystem::copy_file(shots / name, kReferences / name,
                                 std::filesystem::copy_options::overwrite_existing);
      written.push_back(name);
      continue;
    }
    std::filesystem::create_directories(diffs);
    std::filesystem::copy_file(shots / name, diffs / name,
                               std::filesystem::copy_options::overwrite_existing);
    std::string where = "new picture: " + (diffs / name).string();
    // Skips the marked copy for a new picture, which has nothing to be compared with, and for one
    // whose size changed.
    if (d.sameSize && !d.picture.rgba.empty()) {
      const std::filesystem::path marked = diffs / ("diff-" + name);
      SavePng(marked, d.picture, error);
      where += ", differences in magenta: " + marked.string();
    }
    // Does not end the test, so one run reports every picture that changed.
    ADD_FAILURE() << name << ": " << problem << "; " << where
                  << ". If the change is meant, run this test with ROPEWRAP_UPDATE_PICTURES=1, "
                     "look at the new reference and commit it";
  }
  // An update ends as skipped, not passed. The list names the pictures copied, not the references
  // deleted.
  if (updating) {
    std::string names;
    for (const auto& name : written) names += " " + name;
    GTEST_SKIP() << "wrote " << written.size() << " changed reference pictures to " << kReferences
                 << ":" << names << "; look at them before committing";
  }
}

}  // namespace
}  // namespace rw
