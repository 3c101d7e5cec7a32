// The settings panel played in the game's binary, headless, three runs on one data
// directory: each switch turned off, kept across a restart, turned on again and kept again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "game/ui/settings_ui_view.hpp"
#include "support/game_fixture.hpp"
#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

struct SettingsRun {
  const char* name;
  const char* script;
};

// Every run waits for the title, checks what the last one left and ends with a check of its
// own; `expect` fails the run (and its exit status) at the first difference.
constexpr SettingsRun kRuns[] = {
    {"off", R"(wait 2
expect record.Sound 1
expect record.Vibration 1
tap GearButton
wait 0.3
expect sound.on true
tap SoundSwitch
tap VibrationSwitch
wait 0.1
expect record.Sound 0
expect record.Vibration 0
expect sound.on false
quit
)"},
    {"kept off, then on", R"(wait 2
expect record.Sound 0
expect record.Vibration 0
expect sound.on false
tap GearButton
wait 0.3
tap SoundSwitch
tap VibrationSwitch
wait 0.1
expect sound.on true
quit
)"},
    {"kept on", R"(wait 2
expect record.Sound 1
expect record.Vibration 1
expect sound.on true
expect sound.music music_title
quit
)"},
};

TEST(SettingsPanel, EachSwitchOffThenOnSurvivesARestart) {
  test::TempDir dir;
  for (const SettingsRun& run : kRuns) {
    std::ofstream(dir / "run.script") << run.script;
    const std::string command = "cd '" + dir.Path().string() +
                                "' && '" ROPEWRAP_BINARY
                                "' --headless --data-dir data --script run.script > out.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << run.name << ":\n" << test::ReadText(dir / "out.txt");
  }
}

// The switches answer every tap; the gear and the back button wait 5 seconds after theirs.
TEST(SettingsPanel, SwitchesAnswerEveryTapTheGearAndBackWaitFiveSeconds) {
  test::GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  // The title's curtain takes taps until it has faded.
  ASSERT_TRUE(f.RunUntilStatus(game::GameStatus::Title));
  ASSERT_TRUE(f.RunUntil([&] { return f.State()["fadeAlpha"] == 0.0f; }));
  auto* view = f.scene->FindComponent<game::SettingsUIView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(f.Tap("GearButton"));
  EXPECT_TRUE(view->IsPanelShown());
  for (int expected : {0, 1, 0}) {
    ASSERT_TRUE(f.Tap("VibrationSwitch"));
    EXPECT_EQ(f.score->Vibration, expected);
  }
  ASSERT_TRUE(f.Tap("SettingsBack"));
  EXPECT_FALSE(view->IsPanelShown());
  f.Step(60);
  ASSERT_TRUE(f.Tap("GearButton"));  // a second after its last tap: dropped
  EXPECT_FALSE(view->IsPanelShown());
  f.Step(4 * 60);
  ASSERT_TRUE(f.Tap("GearButton"));
  EXPECT_TRUE(view->IsPanelShown());
  ASSERT_TRUE(f.Tap("AboutButton"));
  EXPECT_TRUE(view->IsAboutShown());
  EXPECT_FALSE(view->IsPanelShown());
}

// A machine without a sound device: one line when the game first asks for a sound, then a
// silent game.
TEST(SettingsPanel, NoSoundDeviceIsOneLineAndSilence) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  log::Capture lines;
  {
    game::RunOptions options;
    options.soundDevice = true;
    game::GameRun run(options);
    run.audio.PlayMusic("music_title");
    run.audio.Play("tap");
    run.audio.Unlock();
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(lines.Texts().size(), 1u);
  EXPECT_EQ(lines.Texts()[0].rfind("audio: no sound device (", 0), 0u) << lines.Texts()[0];
}

}  // namespace
}  // namespace rw
