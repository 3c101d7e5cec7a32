#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rw {

// Every path is taken relative to the working directory.
struct CommandLine {
  // Play.
  std::filesystem::path scene;  // main scene file
  std::filesystem::path stage;  // one stage file, played as the test stage
  std::optional<int> level;     // start at this level; the stored level is left as it was
  bool debugPanel = false;      // the HUD's debug panel switched on for this run
  bool verbose = false;         // every log line on the terminal, not only errors and lifecycle
  // Headless and scripts.
  bool headless = false;
  std::optional<long> frames;    // stop after this many frames
  double step = 1.0 / 60.0;      // headless frame step, seconds
  std::filesystem::path script;  // input script
  std::filesystem::path screenshot;
  std::optional<long> atFrame;   // frame of the screenshot
  std::filesystem::path record;  // the finger's moves are written here as an input script
  // Authoring.
  bool checkStages = false;                // load every stage headless and report what is wrong
  std::filesystem::path replay;            // a --record play of --stage, replayed headless
  std::filesystem::path renderStage;       // stage file drawn once into `out`
  std::filesystem::path out;               // picture written by --render-stage
  bool probeStages = false;                // play families of paths through every stage
  std::vector<std::string> probeFamilies;  // of straight, one, two; empty: all three
  std::optional<long> jobs;                // the probe's worker processes
  // One worker of the probe: part K of N (started by the probe itself).
  std::optional<std::pair<int, int>> probeWorker;
  bool depthReportOnly = false;  // the depth rules are reported but fail nothing
  // Data.
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::filesystem::path services;   // settings of the local services
  std::filesystem::path stateFile;  // the game's state snapshot, rewritten at each change
  bool help = false;
};

// Parses the arguments after the program name; on a bad argument returns nullopt and sets
// `error` to one line that says what is wrong.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// One line per option, grouped by what the run is for.
std::string CommandLineUsage();

// The one path rule: a path on the command line is relative to the working directory. A scene
// or stage file named the older way, relative to the assets folder, is still found there when
// the working directory has no such file. Rewrites `--scene`, `--stage` and `--render-stage`
// to the files found; returns false with `error` naming the first file that is missing.
bool ResolveInputFiles(CommandLine& cl, const std::filesystem::path& assets, std::string& error);

// Where a script's "screenshot NAME" goes: a bare file name into `screenshotsDir` (the data
// directory's screenshots/), a path that names a folder as it stands.
std::filesystem::path ScriptScreenshotPath(const std::filesystem::path& name,
                                           const std::filesystem::path& screenshotsDir);

}  // namespace rw
