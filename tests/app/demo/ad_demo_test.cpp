// The ad demo played by the game's binary with no window: the local ad service shows its
// placeholders through the presenter that the app wires in, and a script closes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/png_io.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

std::array<int, 3> Rgb(const Bitmap& picture, int x, int y) {
  const uint8_t* p = picture.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

TEST(AdDemoRun, TheScriptSeesAndClosesBothFullscreenAdsOverTheBanner) {
  test::TempDir dir;
  std::ofstream(dir / "services.json") << R"({"mediation": {"initDelay": 0.1,
    "interstitial": {"latency": 0.1, "countdown": 1},
    "rewarded": {"latency": 0.1, "countdown": 2},
    "banner": {"latency": 0.1}}})";
  // Interstitial at 0.2 s, closed at 1.5 s; the rewarded one 1 s later, ended by 4.7 s.
  std::ofstream(dir / "ads.script") << "wait 0.5\nscreenshot interstitial.png\nwait 1\n"
                                       "tap AdClose\nwait 0.3\nscreenshot banner.png\nwait 2.9\n"
                                       "screenshot rewarded.png\ntap AdClose\nwait 0.2\nquit\n";
  const std::string source = ROPEWRAP_SOURCE_DIR;
  const std::string command = "cd '" + dir.Path().string() + "' && '" + ROPEWRAP_BINARY +
                              "' --headless --step 0.05 --scene demo/ad_demo.json --assets '" +
                              source + "/assets' --services services.json --script ads.script" +
                              " --data-dir data --verbose > out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ostringstream output;
  output << std::ifstream(dir / "out.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();
  for (const char* line :
       {"DemoAds: interstitial closed", "DemoAds: reward granted", "DemoAds: rewarded ad closed"})
    EXPECT_NE(output.str().find(line), std::string::npos) << line << "\n" << output.str();

  std::string error;
  const auto interstitial = LoadPng(dir / "data" / "screenshots" / "interstitial.png", error);
  const auto banner = LoadPng(dir / "data" / "screenshots" / "banner.png", error);
  const auto rewarded = LoadPng(dir / "data" / "screenshots" / "rewarded.png", error);
  ASSERT_TRUE(interstitial && banner && rewarded) << error;
  constexpr std::array<int, 3> kBackdrop{14, 16, 22};
  // The placeholder covers the game and the banner strip alike.
  EXPECT_EQ(Rgb(*interstitial, 2, 2), kBackdrop);
  EXPECT_EQ(Rgb(*interstitial, 10, 950), kBackdrop);
  // Closed: the game again, over the strip's opaque black beside its filler.
  EXPECT_EQ(Rgb(*banner, 10, 500), (std::array<int, 3>{32, 37, 46}));
  EXPECT_EQ(Rgb(*banner, 10, 950), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Rgb(*banner, 40, 950), (std::array<int, 3>{219, 227, 240}));
  // The rewarded ad's countdown has ended: the close button's face in the bottom-right
  // corner, above the banner's strip.
  EXPECT_EQ(Rgb(*rewarded, 449, 819), (std::array<int, 3>{237, 240, 245}));
}

}  // namespace
}  // namespace rw
