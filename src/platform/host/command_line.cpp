#include "platform/host/command_line.hpp"

#include <charconv>

namespace rw {
namespace {

bool ParseLong(const std::string& text, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CommandLineUsage() {
  return "usage: ropewrap [--headless] [--frames N] [--step SECONDS] [--data-dir DIR]\n"
         "                [--assets DIR] [--scene FILE] [--script FILE]\n"
         "                [--screenshot FILE --at-frame N] [--services FILE]\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    auto count = [&](std::optional<long>& out) {
      const std::string* v = value("a whole number");
      if (!v) return false;
      long n = 0;
      if (!ParseLong(*v, n) || n < 0) {
        error = arg + " needs a whole number of 0 or more, not '" + *v + "'";
        return false;
      }
      out = n;
      return true;
    };
    auto path = [&](std::filesystem::path& out) {
      const std::string* v = value("a path");
      if (!v) return false;
      out = *v;
      return true;
    };
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--frames") {
      if (!count(cl.frames)) return std::nullopt;
    } else if (arg == "--at-frame") {
      if (!count(cl.atFrame)) return std::nullopt;
    } else if (arg == "--step") {
      const std::string* v = value("seconds");
      if (!v) return std::nullopt;
      try {
        size_t used = 0;
        cl.step = std::stod(*v, &used);
        if (used != v->size() || !(cl.step > 0 && cl.step <= 1)) throw std::invalid_argument("");
      } catch (const std::exception&) {
        error = "--step needs seconds between 0 and 1, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--data-dir") {
      if (!path(cl.dataDir)) return std::nullopt;
    } else if (arg == "--assets") {
      if (!path(cl.assetsDir)) return std::nullopt;
    } else if (arg == "--scene") {
      if (!path(cl.scene)) return std::nullopt;
    } else if (arg == "--script") {
      if (!path(cl.script)) return std::nullopt;
    } else if (arg == "--screenshot") {
      if (!path(cl.screenshot)) return std::nullopt;
    } else if (arg == "--services") {
      if (!path(cl.services)) return std::nullopt;
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  if (!cl.screenshot.empty() && !cl.atFrame && cl.script.empty()) {
    error = "--screenshot needs --at-frame N";
    return std::nullopt;
  }
  return cl;
}

}  // namespace rw
