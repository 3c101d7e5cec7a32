#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.hpp"

namespace rw {

// One line of an input script.
struct ScriptCommand {
  enum class Kind : uint8_t {
    Wait,
    WaitFor,
    Frames,
    Down,
    Move,
    Drag,
    Up,
    Tap,
    Screenshot,
    State,
    Expect,
    Quit
  };
  Kind kind = Kind::Quit;
  int line = 0;        // 1-based line in the file
  Vec2 point;          // down, move, drag: world units
  double seconds = 0;  // wait, drag
  long frames = 0;     // frames
  std::string text;    // tap: scene object name; screenshot, state: file; expect: key
  std::string value;   // expect: the expected value as written
  // waitfor: what the object named `text` must show before the script goes on.
  enum class Until : uint8_t { Active, Inactive, Below, Above };
  Until until = Until::Active;
  char axis = 'x';       // Below, Above: the world coordinate compared
  double threshold = 0;  // Below, Above: with this value
};

// A parsed input script: one command a line, `#` starts a comment, blank lines are skipped.
//   wait SECONDS | waitfor NAME active|inactive|x < X|x > X|y < Y|y > Y | frames N |
//   down X Y | move X Y | drag X Y SECONDS | up | tap NAME | screenshot FILE | state FILE |
//   expect KEY VALUE | quit
// Commands that need a held touch (move, drag, up) and those that need none (down, tap) are
// checked against each other here, so a script that parses can run to its end.
struct InputScript {
  std::string name;  // file name used in messages
  std::vector<ScriptCommand> commands;
};

// On a bad line returns nullopt and sets `error` to "NAME:LINE: what is wrong".
std::optional<InputScript> ParseInputScript(std::string_view text, std::string name,
                                            std::string& error);
std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error);

}  // namespace rw
