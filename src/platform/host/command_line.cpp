/*
 * Turns program arguments into a CommandLine and prints the help, both from one option table. Each
 * table row carries a function that checks its value and stores it; the parser finds the row,
 * fetches a value if the row wants one, and calls that function. Rules between options are checked
 * once all arguments are in. The input files are resolved in a separate call, since that needs the
 * assets folder.
 */
#include "platform/host/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <functional>

namespace rw {
namespace {

// The help's sections; the parser does not look at them.
enum class Group { Play, Headless, Authoring, Data };

// One table drives both the parser and the help text, so an option cannot miss its line.
struct Option {
  const char* name;
  const char* value;  // the value's placeholder, or nullptr for a switch
  Group group;
  const char* help;
  // Stores the value (or sets the switch); returns false with `error` set on a bad value.
  std::function<bool(CommandLine&, const std::string& value, std::string& error)> apply;
};

// The whole text must be the number: "12x" stops at the x and fails, as do empty text, a leading
// space or plus sign, and a value too large for long.
bool ParseLong(const std::string& text, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Builds a table row's apply function from a member pointer, so plain switches need no function of
// their own.
auto Flag(bool CommandLine::*field) {
  return [field](CommandLine& cl, const std::string&, std::string&) {
    cl.*field = true;
    return true;
  };
}

// Stores the text as given; whether such a file exists is not checked while parsing.
auto Path(std::filesystem::path CommandLine::*field) {
  return [field](CommandLine& cl, const std::string& v, std::string&) {
    cl.*field = v;
    return true;
  };
}

// The option's name is captured for the error text, because apply receives only the value. 0 is
// accepted, and an option not given stays nullopt, so the two can be told apart.
auto Count(std::optional<long> CommandLine::*field, const char* option) {
  return [field, option](CommandLine& cl, const std::string& v, std::string& error) {
    long n = 0;
    if (!ParseLong(v, n) || n < 0) {
      error = std::string(option) + " needs a whole number of 0 or more, not '" + v + "'";
      return false;
    }
    cl.*field = n;
    return true;
  };
}

// stod throws when there is no number or it is out of range; the throw below joins those cases, so
// all bad values share one message.
bool ApplyStep(CommandLine& cl, const std::string& v, std::string& error) {
  try {
    size_t used = 0;
    cl.step = std::stod(v, &used);
    // For "0.02s" used is 4 but the size is 5, so the trailing s is refused. The range test is
    // written as a negation so that NaN fails too.
    if (used != v.size() || !(cl.step > 0 && cl.step <= 1)) throw std::invalid_argument("");
  } catch (const std::exception&) {
    error = "--step needs seconds between 0 and 1, not '" + v + "'";
    return false;
  }
  return true;
}

// Clearing first makes a repeated option replace the earlier list instead of adding to it.
bool ApplyFamilies(CommandLine& cl, const std::string& v, std::string& error) {
  cl.probeFamilies.clear();
  size_t at = 0;
  // Running while at equals the size lets an empty last name be seen: "one," reaches at 4 with
  // size 4, finds "" and is refused, as is an empty list.
  while (at <= v.size()) {
    const size_t comma = std::min(v.find(',', at), v.size());
    const std::string name = v.substr(at, comma - at);
    if (name != "straight" && name != "one" && name != "two") {
      error = "--probe-families takes straight, one and two, separated by commas, not '" + v + "'";
      return false;
    }
    // Repeats are dropped and the first mention keeps its place: "two,one,two" gives two, one.
    if (std::find(cl.probeFamilies.begin(), cl.probeFamilies.end(), name) == cl.probeFamilies.end())
      cl.probeFamilies.push_back(name);
    // Without a further comma this steps past the size and ends the loop: for "one,two" at goes 0,
    // 4, 8.
    at = comma + 1;
  }
  return true;
}

bool ApplyJobs(CommandLine& cl, const std::string& v, std::string& error) {
  long n = 0;
  if (!ParseLong(v, n) || n < 1 || n > 256) {
    error = "--jobs needs a number of processes from 1 to 256, not '" + v + "'";
    return false;
  }
  cl.jobs = n;
  return true;
}

// K counts from 0, so "0/4" to "3/4" are accepted and "4/4" is not. The missing slash is tested
// first, as the substr calls rely on its position.
bool ApplyWorker(CommandLine& cl, const std::string& v, std::string& error) {
  const size_t slash = v.find('/');
  long part = 0;
  long parts = 0;
  if (slash == std::string::npos || !ParseLong(v.substr(0, slash), part) ||
      !ParseLong(v.substr(slash + 1), parts) || parts < 1 || parts > 256 || part < 0 ||
      part >= parts) {
    error = "--probe-worker needs K/N with 0 <= K < N <= 256, not '" + v + "'";
    return false;
  }
  cl.probeWorker = std::pair{static_cast<int>(part), static_cast<int>(parts)};
  return true;
}

bool ApplyLevel(CommandLine& cl, const std::string& v, std::string& error) {
  long n = 0;
  // The upper bound matters where long is wider than int: without it the cast below could change
  // the number.
  if (!ParseLong(v, n) || n < 1 || n > INT_MAX) {
    error = "--level needs a level number of 1 or more, not '" + v + "'";
    return false;
  }
  cl.level = static_cast<int>(n);
  return true;
}

// Built on the first call and kept for the whole run, so the pointers FindOption hands out stay
// valid. Within a group, the help lists rows in this order.
const std::vector<Option>& Options() {
  using G = Group;
  static const std::vector<Option> options = {
      {"--scene", "FILE", G::Play, "main scene file (default main.json in the assets)",
       Path(&CommandLine::scene)},
      {"--stage", "FILE", G::Play, "play this stage file as the test stage",
       Path(&CommandLine::stage)},
      {"--level", "N", G::Play, "start at level N for this run; the stored level is kept",
       ApplyLevel},
      {"--debug-panel", nullptr, G::Play, "switch the HUD's debug panel on",
       Flag(&CommandLine::debugPanel)},
      {"--verbose", nullptr, G::Play,
       "show every log line on the terminal, and keep every repeat in the log file",
       Flag(&CommandLine::verbose)},
      {"--help", nullptr, G::Play, "show this help and exit (also -h)", Flag(&CommandLine::help)},
      {"--headless", nullptr, G::Headless, "run without a window", Flag(&CommandLine::headless)},
      {"--frames", "N", G::Headless, "stop after N frames",
       Count(&CommandLine::frames, "--frames")},
      {"--step", "SECONDS", G::Headless, "headless frame step (default 1/60)", ApplyStep},
      {"--script", "FILE", G::Headless, "drive the run with this input script",
       Path(&CommandLine::script)},
      {"--screenshot", "PNG", G::Headless, "save a picture of the frame given by --at-frame",
       Path(&CommandLine::screenshot)},
      {"--at-frame", "N", G::Headless, "frame of --screenshot, counted from 1",
       Count(&CommandLine::atFrame, "--at-frame")},
      {"--record", "FILE", G::Headless, "write the finger's moves as an input script",
       Path(&CommandLine::record)},
      {"--check-stages", nullptr, G::Authoring, "load every stage headless and report faults",
       Flag(&CommandLine::checkStages)},
      {"--replay", "FILE", G::Authoring,
       "replay a --record play of the --stage headless; compare where it ends",
       Path(&CommandLine::replay)},
      {"--render-stage", "FILE", G::Authoring, "draw this stage file once into --out",
       Path(&CommandLine::renderStage)},
      {"--out", "PNG", G::Authoring, "picture written by --render-stage", Path(&CommandLine::out)},
      {"--probe-stages", nullptr, G::Authoring,
       "play families of paths through every stage; print the share that clears",
       Flag(&CommandLine::probeStages)},
      {"--probe-families", "LIST", G::Authoring,
       "the probe's families: straight,one,two (default all three)", ApplyFamilies},
      {"--jobs", "N", G::Authoring, "processes the probe plays in (default one per core)",
       ApplyJobs},
      {"--depth-report-only", nullptr, G::Authoring,
       "report the depth rules of --check-stages and --probe-stages, fail nothing by them",
       Flag(&CommandLine::depthReportOnly)},
      {"--probe-worker", "K/N", G::Authoring, "one of the probe's processes (the probe starts it)",
       ApplyWorker},
      {"--data-dir", "DIR", G::Data, "where the save, the log and the events go",
       Path(&CommandLine::dataDir)},
      {"--assets", "DIR", G::Data, "the game's assets folder", Path(&CommandLine::assetsDir)},
      {"--services", "FILE", G::Data, "settings of the local services",
       Path(&CommandLine::services)},
      {"--state-file", "FILE", G::Data, "rewrite the game's state snapshot here at each change",
       Path(&CommandLine::stateFile)},
  };
  return options;
}

// Names must match in full: "--step=0.5" is unknown, as the value has to be its own argument. -h
// is an alias here and has no row.
const Option* FindOption(const std::string& arg) {
  const std::string name = arg == "-h" ? "--help" : arg;
  for (const Option& option : Options())
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

// A new Group needs an entry here too; otherwise its options would parse but be missing from the
// help.
std::string CommandLineUsage() {
  static constexpr std::pair<Group, const char*> kGroups[] = {
      {Group::Play, "Play"},
      {Group::Headless, "Headless runs and scripts"},
      {Group::Authoring, "Authoring"},
      {Group::Data, "Data"},
  };
  std::string text =
      "usage: ropewrap [options]\n"
      "Paths are relative to the working directory.\n";
  for (const auto& [group, title] : kGroups) {
    text += std::string("\n") + title + ":\n";
    for (const Option& option : Options()) {
      if (option.group != group) continue;
      std::string head = std::string("  ") + option.name;
      if (option.value) head += std::string(" ") + option.value;
      // Help texts start at column 24: "  --level N" is 11 characters and gets 13 spaces. A head
      // of 24 or more gets two spaces so it never touches its text.
      if (head.size() < 24)
        head.resize(24, ' ');
      else
        head += "  ";
      text += head + option.help + "\n";
    }
  }
  return text;
}

// On failure, fields earlier in the list may already have been rewritten.
bool ResolveInputFiles(CommandLine& cl, const std::filesystem::path& assets, std::string& error) {
  const std::pair<const char*, std::filesystem::path CommandLine::*> files[] = {
      {"--scene", &CommandLine::scene},
      {"--stage", &CommandLine::stage},
      {"--render-stage", &CommandLine::renderStage},
  };
  std::error_code ec;
  for (const auto& [option, field] : files) {
    std::filesystem::path& given = cl.*field;
    // An empty path means the option was not given. Passing ec keeps a file system error from
    // throwing; it counts as not found.
    if (given.empty() || std::filesystem::is_regular_file(given, ec)) continue;
    // Only relative paths get the second try: "a.json" becomes assets/a.json if that file exists,
    // while an absolute path goes straight to the error.
    if (given.is_relative() && !assets.empty() &&
        std::filesystem::is_regular_file(assets / given, ec)) {
      given = assets / given;
      continue;
    }
    error =
        std::string(option) + ": no file " + given.string() +
        (given.is_relative() ? " in the working directory or the assets folder " + assets.string()
                             : std::string());
    return false;
  }
  return true;
}

std::filesystem::path ScriptScreenshotPath(const std::filesystem::path& name,
                                           const std::filesystem::path& screenshotsDir) {
  // "end.png" goes into the screenshots folder; "out/end.png" and "./end.png" both have a parent
  // path and stay as they are.
  if (name.is_absolute() || name.has_parent_path()) return name;
  return screenshotsDir / name;
}

// Stops at the first bad argument, so a half-filled CommandLine never gets out. An option given
// twice keeps its last value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Option* option = FindOption(arg);
    if (!option) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    std::string value;
    if (option->value) {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + option->value;
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like: "--scene --verbose" names a scene file
      // called "--verbose". Advancing i keeps it from being read as an option.
      value = args[++i];
    }
    if (!option->apply(cl, value, error)) return std::nullopt;
  }
  // These checks follow the loop so that the order of the options does not matter. A script lifts
  // the need for a frame number.
  if (!cl.screenshot.empty() && !cl.atFrame && cl.script.empty()) {
    error = "--screenshot needs --at-frame N";
    return std::nullopt;
  }
  // This check and the next make --render-stage and --out valid only together.
  if (!cl.renderStage.empty() && cl.out.empty()) {
    error = "--render-stage needs --out PNG";
    return std::nullopt;
  }
  if (!cl.out.empty() && cl.renderStage.empty()) {
    error = "--out goes with --render-stage FILE";
    return std::nullopt;
  }
  // The message names just one option, the first present in the order families, jobs, worker.
  if (!cl.probeStages && (!cl.probeFamilies.empty() || cl.jobs || cl.probeWorker)) {
    error = std::string(!cl.probeFamilies.empty() ? "--probe-families"
                        : cl.jobs                 ? "--jobs"
                                                  : "--probe-worker") +
            " goes with --probe-stages";
    return std::nullopt;
  }
  if (cl.depthReportOnly && !cl.probeStages && !cl.checkStages) {
    error = "--depth-report-only goes with --check-stages or --probe-stages";
    return std::nullopt;
  }
  if (cl.probeStages && cl.checkStages) {
    error = "--probe-stages and --check-stages are separate runs: give one";
    return std::nullopt;
  }
  return cl;
}

}  // namespace rw
