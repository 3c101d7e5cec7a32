#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Information and error lines from any thread. Lines go to every installed sink: the
// terminal by default, a file in the data directory once the host opens one, and any
// Capture that a test has installed.
namespace rw::log {

enum class Level { Info, Error };

void Info(std::string_view line);
void Error(std::string_view line);
void Write(Level level, std::string_view line);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Level level, std::string_view line) = 0;
};

// Sinks are shared so that a line being written while another thread removes the sink
// still finds it alive.
void AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(const std::shared_ptr<Sink>& sink);

// Terminal output on or off (tests mute it while they capture).
void SetTerminal(bool enabled);

// Appends to `path` (created with its folders); returns false and logs why when it cannot.
bool OpenFile(const std::filesystem::path& path);
void CloseFile();

struct Line {
  Level level;
  std::string text;
};

// Records every line written while it exists; the terminal stays quiet meanwhile unless
// `echo` is set.
class Capture {
 public:
  explicit Capture(bool echo = false);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear();

 private:
  class Recorder;
  std::shared_ptr<Recorder> recorder_;
  bool echo_;
};

}  // namespace rw::log
