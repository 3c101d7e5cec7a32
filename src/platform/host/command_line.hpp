#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rw {

struct CommandLine {
  bool headless = false;
  std::optional<long> frames;  // stop after this many frames
  double step = 1.0 / 60.0;    // headless frame step, seconds
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::filesystem::path scene;   // main scene file, relative to the assets when not absolute
  std::filesystem::path script;  // input script
  std::filesystem::path screenshot;
  std::optional<long> atFrame;     // frame of the screenshot
  std::filesystem::path services;  // settings of the local services
  bool help = false;
};

// Parses the arguments after the program name; on a bad argument returns nullopt and sets
// `error` to one line that says what is wrong.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string CommandLineUsage();

}  // namespace rw
