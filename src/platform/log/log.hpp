#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Information and error lines from any thread. Lines go to every installed sink: the
// terminal, a file in the data directory once the host opens one, and any Capture that a
// test has installed.
namespace rw::log {

// Info is the diagnostic stream (several lines a frame while dragging): the file keeps it,
// the terminal shows it only when verbose. Lifecycle lines (start, files written, how a run
// ended) and errors are few and always reach the terminal.
enum class Level { Info, Lifecycle, Error };

// A line that holds control characters (a newline, ESC, ...) is written with each escaped
// (\n, \x1b, \u009b), so texts from outside can neither split a line, forge one nor drive
// the terminal.
void Info(std::string_view line);
void Lifecycle(std::string_view line);
void Error(std::string_view line);
void Write(Level level, std::string_view line);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Level level, std::string_view line) = 0;
};

// Lines reach the sinks one at a time, under the log's lock: RemoveSink waits for a line
// being written, and a sink must not write lines or add or remove sinks itself.
void AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(const std::shared_ptr<Sink>& sink);

// Terminal output on or off (tests mute it while they capture).
void SetTerminal(bool enabled);
// Every line on the terminal, not only lifecycle lines and errors, and in the file every
// repeat of a diagnostic line too (see FileOptions).
void SetVerbose(bool verbose);

struct FileOptions {
  // Past this size the file is renamed to "<name>.1" (replacing the one before) and a new
  // file begins.
  std::uintmax_t rotateAtBytes = 10 * 1024 * 1024;
  // Buffered lines reach the file at most this often; an error line is written at once.
  std::chrono::milliseconds flushEvery{250};
  // Unless verbose, an information line the same as the last one of its kind (the text
  // before its first " = ") within this long is left out, and the count of those left out
  // is written at most this often and when the file closes.
  std::chrono::milliseconds repeatWindow{1000};
  std::chrono::milliseconds countEvery{10'000};
};

// Appends to `path` (created with its folders); returns false and logs why when it cannot.
// What is buffered is written at exit too.
bool OpenFile(const std::filesystem::path& path, const FileOptions& options = {});
// Writes what the file's buffer holds now.
void FlushFile();
void CloseFile();

// On a fatal signal (segmentation fault, abort, bus error, illegal instruction, arithmetic
// fault) writes the file's buffer and a line naming the signal, then lets the signal take its
// course (sanitizers still report it).
void InstallCrashHandler();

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
