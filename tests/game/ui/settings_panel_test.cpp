// The settings panel played in the game's binary, headless, three runs on one data
// directory: each switch turned off, kept across a restart, turned on again and kept again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace rw
