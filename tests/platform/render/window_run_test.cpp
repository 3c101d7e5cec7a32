/*
 * Starts the built game binary through the shell and judges a run by its exit code, its printed
 * text and the picture it saves, then drives the window classes in process for closing, resizing
 * and clicks. Run sends the game's output to out.txt in the fixture's temporary folder, which is
 * also the game's data folder, and Output reads it back. A later Run overwrites out.txt, so Output
 * has to be read before the next one starts.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/window_host.hpp"
#include "platform/render/png_io.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "render_fixture.hpp"
#include "window_fixture.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes running side by side out of
    // each other's folders, which TearDown deletes whole.
    dir_ = fs::temp_directory_path() /
           ("rw_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game binary; SDL's dummy video driver stands in for a display.
  int Run(const std::string& args) {
    // The shell splits args at spaces, so paths passed in must hold none. 2>&1 follows the
    // redirect to out.txt so that stderr lands there too.
    const std::string command = "SDL_VIDEODRIVER=dummy " + std::string(ROPEWRAP_BINARY) +
                                " --data-dir " + dir_.string() + " " + args + " > " +
                                (dir_ / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    // system() gives a wait status, not the exit code. Anything but a normal exit becomes -1,
    // which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const {
    std::string out;
    if (FILE* f = std::fopen((dir_ / "out.txt").c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
    return out;
  }
  fs::path dir_;
};

// The demo's goal star sits at world (2.1, -2.6): view (471, 729) at the reference size.
void ExpectDemoPicture(const fs::path& png) {
  std::string error;
  auto picture = LoadPng(png, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 540);
  EXPECT_EQ(picture->height, 960);
  // The place agrees with 96 pixels a unit about the centre (270, 480): 270 + 2.1 * 96 = 471.6 and
  // 480 + 2.6 * 96 = 729.6.
  const uint8_t* star = picture->Pixel(471, 729);
  EXPECT_NEAR(star[0], 0xff, 4);
  EXPECT_NEAR(star[1], 0xd2, 4);
  EXPECT_NEAR(star[2], 0x3f, 4);
  const uint8_t* background = picture->Pixel(20, 500);
  EXPECT_NEAR(background[0], 0x20, 2);
  EXPECT_NEAR(background[2], 0x2e, 2);
}

TEST_F(GameRun, HeadlessScreenshotAtAFrame) {
  // The test does not create shots, so the run has to make that folder itself.
  const fs::path png = dir_ / "shots" / "headless.png";
  ASSERT_EQ(Run("--headless --scene demo/render_demo.json --screenshot " + png.string() +
                " --at-frame 2"),
            0)
      << Output();
  EXPECT_NE(Output().find("saved frame 2"), std::string::npos) << Output();
  ExpectDemoPicture(png);
}

TEST_F(GameRun, WindowScreenshotAtAFrame) {
  const fs::path png = dir_ / "window.png";
  ASSERT_EQ(Run("--scene demo/render_demo.json --frames 4 --screenshot " + png.string() +
                " --at-frame 3"),
            0)
      << Output();
  ExpectDemoPicture(png);
}

TEST_F(GameRun, AScreenshotFrameNeverReachedFailsTheRun) {
  // Frame 5 never comes in a run of 2, which exits with 1; asking for frame 0 exits with 2
  // instead.
  EXPECT_EQ(
      Run("--headless --frames 2 --screenshot " + (dir_ / "x.png").string() + " --at-frame 5"), 1);
  EXPECT_NE(Output().find("nothing was saved"), std::string::npos) << Output();
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
  EXPECT_EQ(Run("--headless --screenshot " + (dir_ / "x.png").string() + " --at-frame 0"), 2);
}

TEST_F(GameRun, ScriptScreenshotsAndTapsFindTheDemo) {
  const fs::path script = dir_ / "demo.txt";
  const fs::path png = dir_ / "scripted.png";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "frames 2\ntap HintButton\nscreenshot %s\nquit\n", png.c_str());
    // Closed before Run, so the buffered script is in the file when the game opens it.
    std::fclose(f);
  }
  ASSERT_EQ(Run("--headless --scene demo/render_demo.json --script " + script.string()), 0)
      << Output();
  ExpectDemoPicture(png);
}

TEST(WindowHost, ClosingTheWindowEndsTheRun) {
  test::WindowFixture w;
  ASSERT_TRUE(w.window.Ok()) << w.window.Error();
  w.loop.AddSystem(w.render);
  long frames = 0;
  // The quit is pushed during frame 3 and that frame still counts, so Run returns 3, well short of
  // its limit of 100.
  const long ran = w.host.Run(100, [&] {
    if (++frames == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return false;
  });
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(w.f.screen.Width(), 540);
  EXPECT_EQ(w.f.screen.Height(), 960);
}

TEST(SdlWindow, AWiderWindowLetterboxesTheViewAndMapsPointers) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  Screen screen;
  SdlWindow window(screen);
  ASSERT_TRUE(window.Ok()) << window.Error();
  Vec2 clickedAt{-1, -1};
  window.AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN)
      clickedAt = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
  });
  // The height stays 960, so the view stays 540 wide and the spare width is split into two bars:
  // (1000 - 540) / 2 = 230.
  SDL_SetWindowSize(window.Window(), 1000, 960);
  window.PumpEvents();
  EXPECT_EQ(window.ViewRect().x, 230);
  EXPECT_EQ(screen.Width(), 540);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 230 + 100;
  click.button.y = 50;
  SDL_PushEvent(&click);
  window.PumpEvents();
  EXPECT_EQ(clickedAt.x, 100);  // listeners get view pixels, past the left bar
  EXPECT_EQ(clickedAt.y, 50);
}

}  // namespace
}  // namespace rw
