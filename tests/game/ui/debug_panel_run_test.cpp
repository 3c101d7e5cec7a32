// --debug-panel through the game's binary: the HUD's debug panel shows only in a run that asks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace rw {
namespace {

TEST(DebugPanelRun, TheFlagShowsThePanelThatTheMainSceneShipsHidden) {
  for (const bool flag : {true, false}) {
    SCOPED_TRACE(flag ? "with --debug-panel" : "without");
    // A new directory for each pass, so the second run cannot pick up data saved by the first.
    test::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the game starts.
    std::ofstream(dir / "panel.script")
        << "wait 2\ntap StartButton\nwait 2\n"
        << "expect GameStatus PlayInGame\n"
        << "expect screens.debugPanel " << (flag ? "true" : "false") << "\nquit\n";
    const std::string out = (dir / "out.txt").string();
    // The script and the data directory are given as relative paths, which the cd places inside
    // the temporary directory.
    const std::string command = "cd '" + dir.Path().string() + "' && '" + ROPEWRAP_BINARY +
                                "' --headless --script panel.script --assets '" +
                                ROPEWRAP_SOURCE_DIR + "/assets' --data-dir data" +
                                (flag ? " --debug-panel" : "") + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ostringstream text;
    text << std::ifstream(out).rdbuf();
    // The exit code means something only if the process ended by itself, hence WIFEXITED first.
    // The game's output is shown on failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
  }
}

}  // namespace
}  // namespace rw
