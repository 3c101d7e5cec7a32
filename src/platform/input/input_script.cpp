/*
 * Turns script text into a list of checked commands. Each line loses its comment and outer blanks,
 * its first word picks an entry of kCommands, ParseArguments fills a ScriptCommand from the rest,
 * and CheckHeld follows the touch from line to line. These two return a problem as text, empty
 * meaning success; ParseInputScript puts the script's name and line number before it and stops at
 * the first bad line. Words are handled as views into the caller's text, and what a command keeps
 * is copied out of it.
 */
#include "platform/input/input_script.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/text/float_chars.hpp"

namespace rw {
namespace {

using Kind = ScriptCommand::Kind;

// The word is matched exactly, case included; the usage text is quoted in error messages.
struct CommandForm {
  std::string_view word;
  Kind kind;
  std::string_view usage;
};

// The order here is also the order in which the message for an unknown command lists the words.
constexpr std::array kCommands{
    CommandForm{"wait", Kind::Wait, "wait SECONDS"},
    CommandForm{"waitfor", Kind::WaitFor, "waitfor NAME active|inactive|x < X|y > Y"},
    CommandForm{"frames", Kind::Frames, "frames N"},
    CommandForm{"down", Kind::Down, "down X Y"},
    CommandForm{"move", Kind::Move, "move X Y"},
    CommandForm{"drag", Kind::Drag, "drag X Y SECONDS"},
    CommandForm{"up", Kind::Up, "up"},
    CommandForm{"tap", Kind::Tap, "tap NAME"},
    CommandForm{"screenshot", Kind::Screenshot, "screenshot FILE"},
    CommandForm{"state", Kind::State, "state FILE"},
    CommandForm{"expect", Kind::Expect, "expect KEY VALUE"},
    CommandForm{"quit", Kind::Quit, "quit"},
};

// The carriage return counts as a blank so that lines ending in CRLF parse like the others; the
// newline is missing because the text is already split at it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A `#` at the start of a word begins a comment; inside a word (a name like "Pin#2") it does not.
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

// The words are views into `s` and not copies: ParseWaitFor relies on this to work out where a
// word stands in the line.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The whole word has to be used up, so "1.5s" is refused, and so are infinities and NaN.
bool ParseNumber(std::string_view word, double& out) {
  if (word.starts_with('+')) word.remove_prefix(1);
  auto [end, ec] = FloatFromChars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// A count too large for a long comes back as an error in ec and is refused, as are "-1" and "2.5".
bool ParseCount(std::string_view word, long& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

// The condition is read from the end of the line, so the name before it may hold blanks.
std::string ParseWaitFor(std::string_view rest, ScriptCommand& cmd) {
  using Until = ScriptCommand::Until;
  const std::vector<std::string_view> words = Words(rest);
  // The distance between the two pointers is the offset at which the condition starts, and cutting
  // there keeps the blanks inside the name as written. In "Left  Door active" the last word starts
  // at offset 11, which leaves "Left  Door".
  auto nameBefore = [&](size_t word) {
    cmd.text =
        std::string(Trim(rest.substr(0, static_cast<size_t>(words[word].data() - rest.data()))));
  };
  const std::string_view last = words.empty() ? std::string_view() : words.back();
  // Two words at least, so that a name is left in front: "active" alone falls through to the
  // general message.
  if (words.size() >= 2 && (last == "active" || last == "inactive")) {
    cmd.until = last == "active" ? Until::Active : Until::Inactive;
    nameBefore(words.size() - 1);
    return {};
  }
  // "Ball x < 0.5" has four words: axis is words[1], op is words[2], the threshold is the last,
  // and the name ends before words[1].
  if (words.size() >= 4) {
    const std::string_view axis = words[words.size() - 3];
    const std::string_view op = words[words.size() - 2];
    if ((axis == "x" || axis == "y") && (op == "<" || op == ">")) {
      if (!ParseNumber(last, cmd.threshold))
        return "waitfor: '" + std::string(last) + "' is not a number";
      cmd.axis = axis[0];
      cmd.until = op == "<" ? Until::Below : Until::Above;
      nameBefore(words.size() - 3);
      return {};
    }
  }
  return "waitfor needs an object's name and what to wait for: active, inactive, or a position "
         "such as 'x < 0.5' or 'y > -1' (waitfor NAME active|inactive|x < X|y > Y)";
}

// Parses the arguments of one command; returns what is wrong, empty when nothing is.
std::string ParseArguments(const CommandForm& form, std::string_view rest, ScriptCommand& cmd) {
  const std::string usage = "(" + std::string(form.usage) + ")";
  // These three take the rest of the line as one argument, so a name with blanks needs no quotes.
  if (form.kind == Kind::Tap || form.kind == Kind::Screenshot || form.kind == Kind::State) {
    if (rest.empty())
      return std::string(form.word) + " needs " +
             (form.kind == Kind::Tap ? "the name of a scene object " : "a file name ") + usage;
    cmd.text = std::string(rest);
    // The picture is always written as PNG; another ending would mislabel the file.
    if (form.kind == Kind::Screenshot) {
      std::string ending = cmd.text.size() >= 4 ? cmd.text.substr(cmd.text.size() - 4) : "";
      std::transform(ending.begin(), ending.end(), ending.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // The ending is compared in lower case, so "Shot.PNG" passes and keeps its spelling; a bare
      // ".png" has no name before the ending and is refused.
      if (ending != ".png" || cmd.text.size() == 4)
        return "screenshot needs a file name ending in .png, not '" + cmd.text + "'";
    }
    return {};
  }
  if (form.kind == Kind::Expect) {
    // The value is the rest of the line, so a caption with blanks can be expected too.
    size_t keyEnd = 0;
    while (keyEnd < rest.size() && !IsSpace(rest[keyEnd])) ++keyEnd;
    cmd.text = std::string(rest.substr(0, keyEnd));
    cmd.value = std::string(Trim(rest.substr(keyEnd)));
    if (cmd.text.empty() || cmd.value.empty()) return "expect needs a key and a value " + usage;
    return {};
  }
  if (form.kind == Kind::WaitFor) return ParseWaitFor(rest, cmd);
  const std::vector<std::string_view> args = Words(rest);
  // The kinds not listed below that get here, up and quit, keep 0 and so refuse any argument.
  size_t wanted = 0;
  switch (form.kind) {
    case Kind::Wait:
    case Kind::Frames:
      wanted = 1;
      break;
    case Kind::Down:
    case Kind::Move:
      wanted = 2;
      break;
    case Kind::Drag:
      wanted = 3;
      break;
    default:
      break;
  }
  // Past this check args has exactly `wanted` entries, three at most, which keeps the indexes into
  // args and values in range.
  if (args.size() != wanted) {
    if (wanted == 0) return std::string(form.word) + " takes no arguments";
    return std::string(form.word) + " needs " + std::to_string(wanted) +
           (wanted == 1 ? " argument " : " arguments ") + usage + ", got " +
           std::to_string(args.size());
  }
  if (form.kind == Kind::Frames) {
    if (!ParseCount(args[0], cmd.frames))
      return "frames needs a whole number of 0 or more, not '" + std::string(args[0]) + "'";
    return {};
  }
  std::array<double, 3> values{};
  for (size_t i = 0; i < args.size(); ++i)
    if (!ParseNumber(args[i], values[i]))
      return std::string(form.word) + ": '" + std::string(args[i]) + "' is not a number " + usage;
  if (form.kind == Kind::Wait || form.kind == Kind::Drag) {
    // The seconds come last: values[0] for wait, values[2] for drag.
    cmd.seconds = values[wanted - 1];
    if (cmd.seconds < 0)
      return std::string(form.word) + " needs seconds of 0 or more, not '" +
             std::string(args[wanted - 1]) + "'";
  }
  if (form.kind != Kind::Wait)
    cmd.point = {static_cast<float>(values[0]), static_cast<float>(values[1])};
  return {};
}

// What is wrong with `kind` given whether the touch is held before it; updates `held`.
std::string CheckHeld(Kind kind, bool& held) {
  switch (kind) {
    case Kind::Down:
      if (held) return "down while the touch is held: put 'up' before it";
      held = true;
      return {};
    // A tap brings its own press and release, so it needs a free touch and leaves `held` as it
    // was.
    case Kind::Tap:
      if (held) return "tap while the touch is held: put 'up' before it";
      return {};
    case Kind::Move:
    case Kind::Drag:
    case Kind::Up: {
      const char* word = kind == Kind::Move ? "move" : kind == Kind::Drag ? "drag" : "up";
      if (!held) return std::string(word) + " needs a held touch: put 'down X Y' before it";
      if (kind == Kind::Up) held = false;
      return {};
    }
    // The other kinds send no touch and may come whether it is held or not.
    default:
      return {};
  }
}

}  // namespace

// `error` is written only on failure; after a success it still has whatever the caller left in it.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string name,
                                            std::string& error) {
  InputScript script;
  script.name = std::move(name);
  bool held = false;
  int lineNumber = 0;
  size_t pos = 0;
  // The test is <= so that a last line without a newline is read too: find gives npos, min makes
  // that the text's size, and pos then goes one past it and ends the loop. For "up\n" this means a
  // second, empty line at position 3, which is skipped.
  while (pos <= text.size()) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, eol - pos);
    pos = eol + 1;
    // Counted before blank and comment lines are skipped, so the number agrees with the file.
    ++lineNumber;
    const std::string_view line = Trim(StripComment(raw));
    if (line.empty()) continue;

    auto fail = [&](const std::string& what) {
      error = script.name + ":" + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };
    size_t wordEnd = 0;
    while (wordEnd < line.size() && !IsSpace(line[wordEnd])) ++wordEnd;
    const std::string_view word = line.substr(0, wordEnd);
    const CommandForm* form = nullptr;
    for (const CommandForm& s : kCommands)
      if (s.word == word) form = &s;
    if (!form) {
      std::string known;
      for (const CommandForm& s : kCommands)
        known += (known.empty() ? "" : ", ") + std::string(s.word);
      return fail("unknown command '" + std::string(word) + "' (commands: " + known + ")");
    }
    ScriptCommand cmd;
    cmd.kind = form->kind;
    cmd.line = lineNumber;
    // Arguments are checked before the held touch, so a line that is wrong in both ways is
    // reported for its arguments.
    if (std::string what = ParseArguments(*form, Trim(line.substr(wordEnd)), cmd); !what.empty())
      return fail(what);
    if (std::string what = CheckHeld(cmd.kind, held); !what.empty()) return fail(what);
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

// The path as given becomes the script's name, so messages about a bad line start with it. The
// checks take an error_code, which makes them report trouble by their result and not by an
// exception.
std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "cannot read the input script " + file.string() +
            (std::filesystem::exists(file, ec) ? ": not a file" : ": no such file");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the input script " + file.string();
    return std::nullopt;
  }
  // An empty file sets the fail bit of `text`, not of `in`, and gives an empty string, so it loads
  // as a script with no commands.
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read the input script " + file.string();
    return std::nullopt;
  }
  return ParseInputScript(text.str(), file.string(), error);
}

}  // namespace rw
