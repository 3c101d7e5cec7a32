/*
 * Checks how script text becomes a list of commands, and which message a bad line gives.
 * ParseInputScript returns either the whole script or nothing plus an error that starts with the
 * script's name and line number; LoadInputScript does the same for a file on disk. The parser also
 * follows whether the touch is held from line to line, so a wrong order of down, move and up is
 * refused before anything is played.
 */
#include "platform/input/input_script.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace rw {
namespace {

using Kind = ScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommandWithCommentsAndBlankLines) {
  // The text mixes both kinds of line ending, leading spaces, a plus sign, an exponent and a last
  // line without a newline, all of which have to be accepted.
  const char* text =
      "# a stage run\r\n"
      "\n"
      "wait 0.5\r\n"
      "frames 3   # a comment after a command\n"
      "  down -1.5 +2\n"
      "move 1e-1 -3\n"
      "drag 2 3 0.25\n"
      "up\n"
      "tap Start Button#2\n"
      "screenshot out/frame one.png\n"
      "quit";
  std::string error;
  const auto script = ParseInputScript(text, "run.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->name, "run.txt");
  ASSERT_EQ(script->commands.size(), 9u);
  const auto& c = script->commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
  EXPECT_EQ(c[1].kind, Kind::Frames);
  EXPECT_EQ(c[1].frames, 3);
  EXPECT_EQ(c[2].kind, Kind::Down);
  EXPECT_EQ(c[2].point, (Vec2{-1.5f, 2}));
  EXPECT_EQ(c[3].kind, Kind::Move);
  EXPECT_EQ(c[3].point, (Vec2{0.1f, -3}));
  EXPECT_EQ(c[4].kind, Kind::Drag);
  EXPECT_EQ(c[4].point, (Vec2{2, 3}));
  EXPECT_DOUBLE_EQ(c[4].seconds, 0.25);
  EXPECT_EQ(c[5].kind, Kind::Up);
  EXPECT_EQ(c[6].kind, Kind::Tap);
  // A # in the middle of a word belongs to the name; the one that began a comment in the frames
  // line had spaces before it.
  EXPECT_EQ(c[6].text, "Start Button#2");
  EXPECT_EQ(c[7].kind, Kind::Screenshot);
  EXPECT_EQ(c[7].text, "out/frame one.png");
  EXPECT_EQ(c[8].kind, Kind::Quit);
  EXPECT_EQ(c[8].line, 11);
}

TEST(InputScript, ABadLineIsReportedWithItsNumber) {
  // Rows that test a drag argument or an extra word after up press the touch first, so that a
  // missing touch is not what is wrong with them. A waitfor row with the bare word active fails
  // because no name is left once the condition is taken off.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 1\njump 1 2",
       "s.txt:2: unknown command 'jump' (commands: wait, waitfor, frames, down, move, "
       "drag, up, tap, screenshot, state, expect, quit)"},
      {"Down 1 2", "s.txt:1: unknown command 'Down'"},
      {"down 1", "s.txt:1: down needs 2 arguments (down X Y), got 1"},
      {"down 1 2 3", "s.txt:1: down needs 2 arguments (down X Y), got 3"},
      {"down 1 x", "s.txt:1: down: 'x' is not a number (down X Y)"},
      {"down 1 nan", "s.txt:1: down: 'nan' is not a number (down X Y)"},
      {"down 1 inf", "s.txt:1: down: 'inf' is not a number (down X Y)"},
      {"down 1 2\ndrag 1 2", "s.txt:2: drag needs 3 arguments (drag X Y SECONDS), got 2"},
      {"down 1 2\ndrag 1 2 -1", "s.txt:2: drag needs seconds of 0 or more, not '-1'"},
      {"wait", "s.txt:1: wait needs 1 argument (wait SECONDS), got 0"},
      {"wait -0.5", "s.txt:1: wait needs seconds of 0 or more, not '-0.5'"},
      {"frames 2.5", "s.txt:1: frames needs a whole number of 0 or more, not '2.5'"},
      {"frames -1", "s.txt:1: frames needs a whole number of 0 or more, not '-1'"},
      {"down 0 0\nup now", "s.txt:2: up takes no arguments"},
      {"quit 1", "s.txt:1: quit takes no arguments"},
      {"tap", "s.txt:1: tap needs the name of a scene object (tap NAME)"},
      {"tap # only a comment", "s.txt:1: tap needs the name of a scene object (tap NAME)"},
      {"screenshot", "s.txt:1: screenshot needs a file name (screenshot FILE)"},
      {"state", "s.txt:1: state needs a file name (state FILE)"},
      {"expect GameStatus", "s.txt:1: expect needs a key and a value (expect KEY VALUE)"},
      {"wait 1\nscreenshot shot.jpg",
       "s.txt:2: screenshot needs a file name ending in .png, not 'shot.jpg'"},
      {"screenshot shot", "s.txt:1: screenshot needs a file name ending in .png, not 'shot'"},
      {"screenshot .png", "s.txt:1: screenshot needs a file name ending in .png, not '.png'"},
      {"screenshot shot.png.txt", "s.txt:1: screenshot needs a file name ending in .png"},
      {"\n\nmove 1 1", "s.txt:3: move needs a held touch: put 'down X Y' before it"},
      {"drag 1 1 1", "s.txt:1: drag needs a held touch: put 'down X Y' before it"},
      {"up", "s.txt:1: up needs a held touch: put 'down X Y' before it"},
      {"down 0 0\nup\nup", "s.txt:3: up needs a held touch: put 'down X Y' before it"},
      {"down 0 0\ndown 1 1", "s.txt:2: down while the touch is held: put 'up' before it"},
      {"down 0 0\ntap Button", "s.txt:2: tap while the touch is held: put 'up' before it"},
      {"waitfor Gate", "s.txt:1: waitfor needs an object's name and what to wait for"},
      {"waitfor active", "s.txt:1: waitfor needs an object's name and what to wait for"},
      {"waitfor Gate z > 1", "s.txt:1: waitfor needs an object's name and what to wait for"},
      {"waitfor Gate y >= 1", "s.txt:1: waitfor needs an object's name and what to wait for"},
      {"waitfor Gate y > high", "s.txt:1: waitfor: 'high' is not a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "s.txt", error)) << c.text;
    // Only the start is compared, so a row may leave out the tail of a long message, such as the
    // list of commands after 'Down'.
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << "\n  got: " << error;
  }
}

TEST(InputScript, WaitForReadsItsConditionFromTheEndOfTheLine) {
  using Until = ScriptCommand::Until;
  // The condition is taken from the last words and what stands before it is the name, spaces
  // included. So in "x > 1 active" the condition is active and the object is called "x > 1",
  // although that looks like a comparison.
  const struct {
    const char* line;
    const char* name;
    Until until;
    char axis;
    double threshold;
  } cases[] = {
      {"waitfor Barrier active", "Barrier", Until::Active, 'x', 0},
      {"waitfor Row Low   inactive # its turn", "Row Low", Until::Inactive, 'x', 0},
      {"waitfor Guard x < -0.5", "Guard", Until::Below, 'x', -0.5},
      {"waitfor Stage/InGame/Gate y > 1.25", "Stage/InGame/Gate", Until::Above, 'y', 1.25},
      {"waitfor x > 1 active", "x > 1", Until::Active, 'x', 0},
  };
  for (const auto& c : cases) {
    std::string error;
    // The down in front shows that waiting is allowed while the touch is held, and it makes the
    // waitfor the last command.
    const auto script = ParseInputScript(std::string("down 0 0\n") + c.line, "w.txt", error);
    ASSERT_TRUE(script) << error;
    const ScriptCommand& cmd = script->commands.back();
    EXPECT_EQ(cmd.kind, Kind::WaitFor) << c.line;
    EXPECT_EQ(cmd.text, c.name) << c.line;
    EXPECT_EQ(cmd.until, c.until) << c.line;
    // Active and Inactive use no axis or threshold, so the 'x' and 0 in those rows are fillers and
    // are not compared.
    if (c.until == Until::Below || c.until == Until::Above) {
      EXPECT_EQ(cmd.axis, c.axis) << c.line;
      EXPECT_DOUBLE_EQ(cmd.threshold, c.threshold) << c.line;
    }
  }
}

TEST(InputScript, EmptyScriptAndHeldTouchAtTheEndAreFine) {
  std::string error;
  auto empty = ParseInputScript("# nothing\n\n", "e.txt", error);
  // This asks whether a script came back at all; one without commands is a valid result and not an
  // error.
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->commands.empty());
  // A script may end with the finger still down; the parser asks for no closing up.
  EXPECT_TRUE(ParseInputScript("down 0 0\nwait 1", "h.txt", error)) << error;
}

TEST(InputScript, LoadNamesTheFileInErrors) {
  const auto dir = std::filesystem::temp_directory_path() / "ropewrap_input_script_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "bad.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << "down 0 0\nfly\n";
  std::string error;
  EXPECT_FALSE(LoadInputScript(file, error));
  // rfind with position 0 can match only at the very start, so this is a prefix test: the error
  // begins with the full path and the line number.
  EXPECT_EQ(error.rfind(file.string() + ":2: unknown command 'fly'", 0), 0u) << error;

  EXPECT_FALSE(LoadInputScript(dir / "missing.txt", error));
  EXPECT_EQ(error,
            "cannot read the input script " + (dir / "missing.txt").string() + ": no such file");
  // A folder exists but cannot be read as a script, so it gets its own message instead of the one
  // for a missing file.
  EXPECT_FALSE(LoadInputScript(dir, error));
  EXPECT_EQ(error, "cannot read the input script " + dir.string() + ": not a file");
  // The checks above are EXPECTs, which do not leave the test when they fail, so the folder is
  // removed in that case too.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rw
