#include "platform/log/log.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace rw::log {
namespace {

class TerminalSink : public Sink {
 public:
  void Write(Level level, std::string_view line) override {
    std::FILE* out = level == Level::Error ? stderr : stdout;
    std::fprintf(out, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                 static_cast<int>(line.size()), line.data());
    std::fflush(out);
  }
};

class FileSink : public Sink {
 public:
  explicit FileSink(std::ofstream file) : file_(std::move(file)) {}
  void Write(Level level, std::string_view line) override {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    file_ << stamp << (level == Level::Error ? " [error] " : " [info] ") << line << '\n';
    file_.flush();
  }

 private:
  std::ofstream file_;
};

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<Sink>> sinks;
  std::shared_ptr<Sink> terminal = std::make_shared<TerminalSink>();
  std::shared_ptr<Sink> file;
  bool terminalOn = true;
  // Serialises the writes themselves so lines from two threads never interleave.
  std::mutex writeMutex;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void Write(Level level, std::string_view line) {
  Registry& reg = TheRegistry();
  // Copied out under the lock. The usual few sinks fit on the stack, so that writing a line
  // allocates nothing.
  constexpr size_t kInline = 8;
  std::array<std::shared_ptr<Sink>, kInline> targets;
  std::vector<std::shared_ptr<Sink>> moreTargets;
  size_t count = 0;
  auto add = [&](const std::shared_ptr<Sink>& sink) {
    if (count < kInline)
      targets[count++] = sink;
    else
      moreTargets.push_back(sink);
  };
  {
    std::lock_guard lock(reg.mutex);
    for (const auto& sink : reg.sinks) add(sink);
    if (reg.terminalOn) add(reg.terminal);
    if (reg.file) add(reg.file);
  }
  std::lock_guard lock(reg.writeMutex);
  for (size_t i = 0; i < count; ++i) targets[i]->Write(level, line);
  for (auto& sink : moreTargets) sink->Write(level, line);
}

void Info(std::string_view line) {
  Write(Level::Info, line);
}
void Error(std::string_view line) {
  Write(Level::Error, line);
}

void AddSink(std::shared_ptr<Sink> sink) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  reg.sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<Sink>& sink) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  std::erase(reg.sinks, sink);
}

void SetTerminal(bool enabled) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  reg.terminalOn = enabled;
}

bool OpenFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream file(path, std::ios::app);
  if (!file) {
    Error("log: cannot open the log file " + path.string() + "; logging to the terminal only");
    return false;
  }
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  reg.file = std::make_shared<FileSink>(std::move(file));
  return true;
}

void CloseFile() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  reg.file.reset();
}

class Capture::Recorder : public Sink {
 public:
  void Write(Level level, std::string_view line) override {
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(line)});
  }
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

Capture::Capture(bool echo) : recorder_(std::make_shared<Recorder>()), echo_(echo) {
  AddSink(recorder_);
  if (!echo_) SetTerminal(false);
}

Capture::~Capture() {
  RemoveSink(recorder_);
  if (!echo_) SetTerminal(true);
}

std::vector<Line> Capture::Lines() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->lines;
}

std::vector<std::string> Capture::Texts() const {
  std::vector<std::string> out;
  for (auto& line : Lines()) out.push_back(line.text);
  return out;
}

std::vector<std::string> Capture::Errors() const {
  std::vector<std::string> out;
  for (auto& line : Lines())
    if (line.level == Level::Error) out.push_back(line.text);
  return out;
}

bool Capture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

size_t Capture::Count(std::string_view text) const {
  auto lines = Lines();
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

void Capture::Clear() {
  std::lock_guard lock(recorder_->mutex);
  recorder_->lines.clear();
}

}  // namespace rw::log
