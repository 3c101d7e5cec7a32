#include "platform/log/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform/file/file_io.hpp"

namespace rw::log {
namespace {

const char* Tag(Level level) {
  return level == Level::Error ? "[error]" : "[info]";
}

class TerminalSink : public Sink {
 public:
  void Write(Level level, std::string_view line) override {
    if (level == Level::Info && !verbose) return;
    std::FILE* out = level == Level::Error ? stderr : stdout;
    std::fprintf(out, "%s %.*s\n", Tag(level), static_cast<int>(line.size()), line.data());
    // Diagnostic lines ride stdout's own buffer; the few others are seen at once.
    if (level != Level::Info) std::fflush(out);
  }
  bool verbose = false;
};

// A coarse clock is plenty for the repeat rule's window of a second, and reading it costs a
// few nanoseconds where the precise one costs tens: the rule is asked several times a frame.
std::chrono::steady_clock::time_point RepeatClock() {
#if defined(CLOCK_MONOTONIC_COARSE) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
#endif
  return std::chrono::steady_clock::now();
}

// Lines left out by the threads that wrote them, without the registry's lock (see
// LeftOutOnThisThread); the file's count of left-out lines takes them in.
std::atomic<size_t> leftOutWithoutLock{0};

// Lines collect in a buffer that a thread of the sink's own writes out at most every
// `flushEvery`; an error line is written at once.
//
// Unless it keeps every line (verbose), it writes a diagnostic line that repeats at frame rate
// ("Flag = 0" four times a frame while dragging) once, and again when its value changes: an
// Info line is left out when it is the same as the last line of its kind (the text before
// its first " = ", or the whole line) and that one came less than `repeatWindow` ago. How
// many were left out goes on a line of the log's own at most every `countEvery`, and at the
// end.
class FileSink : public Sink {
 public:
  FileSink(std::filesystem::path path, int fd, const FileOptions& options, bool keepEvery)
      : path_(std::move(path)), fd_(fd), options_(options), keepEvery_(keepEvery) {
    struct stat st {};
    if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uintmax_t>(st.st_size);
    buffer_.reserve(kReserve);
    lastFlush_ = std::chrono::steady_clock::now();
    lastCount_ = lastFlush_;
    try {
      flusher_ = std::thread([this] { RunFlusher(); });
    } catch (const std::system_error&) {
      unbuffered_ = true;  // no threads (the browser build): each line is written at once
    }
  }

  ~FileSink() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (flusher_.joinable()) flusher_.join();
    std::lock_guard lock(mutex_);
    AppendLeftOut();
    FlushLocked();
    ::close(fd_);
  }

  // Called under the registry's lock, which serialises every write: the repeat rule's state
  // is read and kept without the buffer's lock, so a line it leaves out costs no lock of its
  // own.
  void Write(Level level, std::string_view line) override { WriteLine(level, line, RepeatClock()); }

  // As Write; true when the repeat rule left the line out. `now` is the rule's clock.
  bool WriteLine(Level level, std::string_view line, std::chrono::steady_clock::time_point now) {
    if (level == Level::Info && !keepEvery_ && Repeats(line, now)) {
      ++leftOut_;
      return true;
    }
    WriteBuffered(level, line);
    return false;
  }

  // Whether an Info line the same as the last of its kind is left out (not verbose).
  bool LeavesRepeatsOut() const { return !keepEvery_; }
  std::chrono::steady_clock::duration RepeatWindow() const { return options_.repeatWindow; }

  // A line the rule left out on its writer's thread at `at` (the same as the last of its kind
  // then): the kind was seen then, as if the line had come through here.
  void SeenWithoutLock(std::string_view line, std::chrono::steady_clock::time_point at) {
    const auto it = kinds_.find(line.substr(0, line.find(" = ")));
    if (it != kinds_.end() && it->second.text == line && it->second.at < at) it->second.at = at;
  }

 private:
  void WriteBuffered(Level level, std::string_view line) {
    std::unique_lock lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (leftOut_ + leftOutWithoutLock.load(std::memory_order_relaxed) > 0 &&
        now - lastCount_ >= options_.countEvery)
      AppendLeftOut();
    Append(level, line);
    if (unbuffered_ || level == Level::Error || buffer_.size() >= kReserve) {
      FlushLocked();
    } else if (!pending_) {
      pending_ = true;
      lock.unlock();
      wake_.notify_one();
    }
  }

 public:
  // Under the registry's lock, as Write.
  void SetKeepEvery(bool keep) { keepEvery_ = keep; }

  void Append(Level level, std::string_view line) {
    AppendStamp();
    buffer_ += ' ';
    buffer_ += Tag(level);
    buffer_ += ' ';
    buffer_ += line;
    buffer_ += '\n';
  }

  void Flush() {
    std::lock_guard lock(mutex_);
    FlushLocked();
  }

  // Runs inside a signal handler: no locks, no allocation, only write(2). The buffer may be
  // mid-append if the crash hit this very sink; what is there is still worth having.
  void WriteFromSignal(int signal) const {
    file::WriteAll(fd_, buffer_.data(), buffer_.size());
    char line[96];
    const int n =
        std::snprintf(line, sizeof line, "[error] log: the game stopped on signal %d (%s)\n",
                      signal, SignalName(signal));
    if (n > 0) file::WriteAll(fd_, line, static_cast<size_t>(n));
  }

 private:
  static constexpr size_t kReserve = 64 * 1024;

  static const char* SignalName(int signal) {
    switch (signal) {
      case SIGSEGV:
        return "segmentation fault";
      case SIGABRT:
        return "abort";
      case SIGBUS:
        return "bus error";
      case SIGILL:
        return "illegal instruction";
      case SIGFPE:
        return "arithmetic fault";
      default:
        return "fatal signal";
    }
  }

  struct Last {
    std::string text;
    std::chrono::steady_clock::time_point at{};
  };

  // The entry for `kind`, made when missing. The last few kinds asked for are looked up first:
  // a frame's lines come from a handful of kinds.
  Last& KindEntry(std::string_view kind) {
    for (const Recent& r : recent_)
      if (r.last && *r.kind == kind) return *r.last;
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) {
      if (kinds_.size() >= kMaxKinds) {  // many kinds: none of them repeats much
        kinds_.clear();
        recent_ = {};
        previous_ = nullptr;
      }
      it = kinds_.emplace(std::string(kind), Last{}).first;
    }
    std::move_backward(recent_.begin(), recent_.end() - 1, recent_.end());
    recent_[0] = {&it->first, &it->second};
    return it->second;
  }

  // Whether `line` is the same as the last line of its kind, seen within the window; records
  // it as the last of its kind either way.
  bool Repeats(std::string_view line, std::chrono::steady_clock::time_point now) {
    // The same text as the line before it ("Flag = 0" four times a frame) is of the same kind.
    Last& last = previous_ && previous_->text == line ? *previous_
                                                      : KindEntry(line.substr(0, line.find(" = ")));
    previous_ = &last;
    const bool repeats = last.text == line && now - last.at < options_.repeatWindow;
    if (!repeats) last.text.assign(line);
    last.at = now;
    return repeats;
  }

  void AppendLeftOut() {
    leftOut_ += leftOutWithoutLock.exchange(0, std::memory_order_relaxed);
    if (leftOut_ == 0) return;
    Append(Level::Info, "log: " + std::to_string(leftOut_) +
                            " repeated lines left out, each the same as the line of its kind "
                            "before it; --verbose writes every line");
    leftOut_ = 0;
    lastCount_ = std::chrono::steady_clock::now();
  }

  // Stamps change once a second, so the formatted text is kept.
  void AppendStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != stampSecond_) {
      std::tm tm{};
      localtime_r(&now, &tm);
      std::strftime(stamp_.data(), stamp_.size(), "%Y-%m-%d %H:%M:%S", &tm);
      stampSecond_ = now;
    }
    buffer_ += stamp_.data();
  }

  void RunFlusher() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait(lock, [&] { return stop_ || pending_; });
      if (stop_) break;
      // Lines that arrive meanwhile share this write.
      wake_.wait_until(lock, lastFlush_ + options_.flushEvery, [&] { return stop_; });
      FlushLocked();
    }
  }

  void FlushLocked() {
    pending_ = false;
    lastFlush_ = std::chrono::steady_clock::now();
    if (buffer_.empty()) return;
    if (size_ > 0 && size_ + buffer_.size() > options_.rotateAtBytes) Rotate();
    if (!file::WriteAll(fd_, buffer_.data(), buffer_.size())) {
      // The log cannot log its own failure: the terminal hears it once per failing spell.
      if (!failing_)
        std::fprintf(stderr, "[error] log: cannot write %s: %s\n", path_.c_str(),
                     std::strerror(errno));
      failing_ = true;
      // Kept for the next try, but a file that never comes back must not hold the game's memory.
      if (buffer_.size() < kRetainOnFailure) return;
    } else {
      failing_ = false;
      size_ += buffer_.size();
    }
    buffer_.clear();
  }

  void Rotate() {
    std::filesystem::path previous = path_;
    previous += ".1";
    std::error_code ec;
    std::filesystem::rename(path_, previous, ec);
    if (ec) {
      std::fprintf(stderr, "[error] log: cannot rotate %s: %s; it keeps growing\n", path_.c_str(),
                   ec.message().c_str());
      size_ = 0;  // asked again only after another full file
      return;
    }
    std::string why;
    const int fd = file::OpenRegularForAppend(path_, why);
    if (fd < 0) {
      std::fprintf(stderr, "[error] log: cannot start a new %s: it %s; writing to %s\n",
                   path_.c_str(), why.c_str(), previous.c_str());
      size_ = 0;
      return;
    }
    ::close(fd_);
    fd_ = fd;
    size_ = 0;
  }

  static constexpr size_t kRetainOnFailure = 1024 * 1024;
  static constexpr size_t kMaxKinds = 256;

  struct Recent {
    const std::string* kind = nullptr;
    Last* last = nullptr;
  };

  const std::filesystem::path path_;
  int fd_;
  const FileOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string buffer_;
  std::uintmax_t size_ = 0;
  bool pending_ = false;
  bool stop_ = false;
  bool failing_ = false;
  bool unbuffered_ = false;
  bool keepEvery_;
  // The repeat rule's state, kept under the registry's lock (see Write).
  std::map<std::string, Last, std::less<>> kinds_;
  std::array<Recent, 4> recent_{};
  Last* previous_ = nullptr;  // the last line's kind
  size_t leftOut_ = 0;
  std::chrono::steady_clock::time_point lastCount_{};
  std::chrono::steady_clock::time_point lastFlush_{};
  std::time_t stampSecond_ = -1;
  std::array<char, 32> stamp_{};
  std::thread flusher_;
};

struct Registry {
  // Guards the sinks and is held while a line is written, so lines from two threads never
  // interleave and a sink being removed waits for the line being written to it.
  std::mutex mutex;
  std::vector<std::shared_ptr<Sink>> sinks;
  std::shared_ptr<TerminalSink> terminal = std::make_shared<TerminalSink>();
  std::shared_ptr<FileSink> file;
  bool terminalOn = true;
  bool verbose = false;  // the file keeps every line too
};

// A diagnostic line that repeats at frame rate is left out on the thread that writes it,
// without the registry's lock: each thread remembers the last few Info lines the file took or
// left out, with the registry's epoch then. The epoch moves on whenever the file writes an
// Info line (a kind may have changed its text) and whenever a sink or a setting changes; while
// it stands, a remembered line seen again within the file's window is one the file would leave
// out, so it is only counted. The file learns when such a line was last seen the next time the
// thread takes the lock. (Two threads writing lines of the same kind each keep their own view;
// the file's own rule still decides whatever reaches it.)
std::atomic<uint64_t> repeatEpoch{1};

// Plain data only: a thread's storage is gone before static destructors run, and those may
// still log. A longer line is simply not remembered.
struct RememberedLine {
  static constexpr size_t kMaxText = 96;
  uint64_t epoch = 0;  // 0: nothing remembered
  size_t size = 0;
  char text[kMaxText];
  std::chrono::steady_clock::time_point at{};
  std::chrono::steady_clock::duration window{};
  bool seenWithoutLock = false;  // `at` is newer than the file knows

  std::string_view Text() const { return {text, size}; }
};
static_assert(std::is_trivially_destructible_v<RememberedLine>);
thread_local std::array<RememberedLine, 4> rememberedLines;
thread_local size_t nextRemembered = 0;

bool LeftOutOnThisThread(std::string_view text) {
  const uint64_t epoch = repeatEpoch.load(std::memory_order_acquire);
  for (RememberedLine& r : rememberedLines) {
    if (r.epoch != epoch || r.Text() != text) continue;
    const auto now = RepeatClock();
    if (now - r.at >= r.window) return false;
    r.at = now;
    r.seenWithoutLock = true;
    leftOutWithoutLock.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  return false;
}

// Under the registry's lock: what this thread left out reaches the file's rule.
void TellFileWhatWasLeftOut(FileSink& file) {
  for (RememberedLine& r : rememberedLines) {
    if (!r.seenWithoutLock) continue;
    file.SeenWithoutLock(r.Text(), r.at);
    r.seenWithoutLock = false;
  }
}

void Remember(std::string_view text, std::chrono::steady_clock::time_point at,
              std::chrono::steady_clock::duration window) {
  if (text.size() > RememberedLine::kMaxText) return;
  RememberedLine* slot = nullptr;
  for (RememberedLine& r : rememberedLines)
    if (r.epoch != 0 && r.Text() == text) slot = &r;
  if (!slot) {
    slot = &rememberedLines[nextRemembered];
    nextRemembered = (nextRemembered + 1) % rememberedLines.size();
    // Called after TellFileWhatWasLeftOut under the same lock: the file knows what it held.
    slot->size = text.size();
    std::memcpy(slot->text, text.data(), text.size());
  }
  slot->epoch = repeatEpoch.load(std::memory_order_relaxed);
  slot->at = at;
  slot->window = window;
  slot->seenWithoutLock = false;
}

// Under the registry's lock: every remembered line of every thread is forgotten.
void NewRepeatEpoch() {
  repeatEpoch.fetch_add(1, std::memory_order_release);
}

// Never destroyed: service threads and static destructors may log until the very end. The
// file is flushed and closed by an exit handler instead.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// What the crash handler writes out; set while a file is open.
std::atomic<FileSink*> crashFile{nullptr};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
struct sigaction previousActions[std::size(kFatalSignals)];

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  if (FileSink* file = crashFile.exchange(nullptr)) file->WriteFromSignal(signal);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  // A fault repeats when the handler returns and meets the previous handler (a sanitizer's,
  // or the default); a signal sent from outside has to be sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

// Control characters (C0, DEL and the C1 range in UTF-8), which texts from outside may carry:
// a newline would make one error several lines, or forge a line of its own; ESC drives the
// terminal.
bool IsControl(std::string_view line, size_t i) {
  const auto c = static_cast<unsigned char>(line[i]);
  if (c < 0x20 || c == 0x7f) return true;
  return c == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(line[i + 1]) <= 0x9f;
}

// `line` with every control character written as \n, \r, \t or \xHH (\u00HH for C1); the
// line itself when it holds none, which is nearly always, so nothing is copied then.
std::string_view Escaped(std::string_view line, std::string& storage) {
  size_t i = 0;
  // Printable ASCII, nearly every character, eight at a time: a byte below 0x20, at 0x7f or
  // with its high bit set sets the high bit of its lane (or, through a borrow, of a later
  // lane), and the careful scan below takes over from there.
  constexpr uint64_t kLanes = 0x0101010101010101ull;
  for (uint64_t w; i + 8 <= line.size(); i += 8) {
    std::memcpy(&w, line.data() + i, 8);
    if (((w - 0x20 * kLanes) | w | (w + kLanes)) & (0x80 * kLanes)) break;
  }
  while (i < line.size() && !IsControl(line, i)) ++i;
  if (i == line.size()) return line;
  storage.assign(line.substr(0, i));
  static constexpr char kHex[] = "0123456789abcdef";
  for (; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (!IsControl(line, i)) {
      storage += line[i];
    } else if (c == '\n') {
      storage += "\\n";
    } else if (c == '\r') {
      storage += "\\r";
    } else if (c == '\t') {
      storage += "\\t";
    } else if (c == 0xc2) {
      const auto next = static_cast<unsigned char>(line[++i]);
      storage += "\\u00";
      storage += kHex[next >> 4];
      storage += kHex[next & 15];
    } else {
      storage += "\\x";
      storage += kHex[c >> 4];
      storage += kHex[c & 15];
    }
  }
  return storage;
}

}  // namespace

void Write(Level level, std::string_view text) {
  // Several diagnostic lines a frame are written while dragging, nearly all left out.
  if (level == Level::Info && LeftOutOnThisThread(text)) return;
  // Every line is one line on every sink, whatever texts from outside it quotes.
  std::string storage;
  const std::string_view line = Escaped(text, storage);
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  for (const auto& sink : reg.sinks) sink->Write(level, line);
  const bool toTerminal = reg.terminalOn && (level != Level::Info || reg.terminal->verbose);
  if (toTerminal) reg.terminal->Write(level, line);
  if (!reg.file) return;
  TellFileWhatWasLeftOut(*reg.file);
  const auto now = RepeatClock();
  const bool leftOut = reg.file->WriteLine(level, line, now);
  if (level != Level::Info) return;
  if (!leftOut) NewRepeatEpoch();
  // Only a line that goes nowhere else may be left out without the lock next time.
  if (reg.sinks.empty() && !toTerminal && reg.file->LeavesRepeatsOut() &&
      line.data() == text.data())
    Remember(text, now, reg.file->RepeatWindow());
}

void Info(std::string_view line) {
  Write(Level::Info, line);
}
void Lifecycle(std::string_view line) {
  Write(Level::Lifecycle, line);
}
void Error(std::string_view line) {
  Write(Level::Error, line);
}

void AddSink(std::shared_ptr<Sink> sink) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  NewRepeatEpoch();
  reg.sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<Sink>& sink) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  NewRepeatEpoch();
  std::erase(reg.sinks, sink);
}

void SetTerminal(bool enabled) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  NewRepeatEpoch();
  reg.terminalOn = enabled;
}

void SetVerbose(bool verbose) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  NewRepeatEpoch();
  reg.verbose = verbose;
  if (reg.file) reg.file->SetKeepEvery(verbose);
  reg.terminal->verbose = verbose;
}

bool OpenFile(const std::filesystem::path& path, const FileOptions& options) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A FIFO there would hold the start until someone read it.
  std::string why;
  const int fd = file::OpenRegularForAppend(path, why);
  if (fd < 0) {
    Error("log: the log file " + path.string() + " " + why + "; logging to the terminal only");
    return false;
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(CloseFile); });
  CloseFile();
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  auto file = std::make_shared<FileSink>(path, fd, options, reg.verbose);
  reg.file = file;
  NewRepeatEpoch();
  crashFile = file.get();
  return true;
}

void FlushFile() {
  Registry& reg = TheRegistry();
  std::shared_ptr<FileSink> file;
  {
    std::lock_guard lock(reg.mutex);
    file = reg.file;
  }
  if (file) file->Flush();
}

void CloseFile() {
  Registry& reg = TheRegistry();
  std::shared_ptr<FileSink> file;
  {
    std::lock_guard lock(reg.mutex);
    crashFile = nullptr;
    file = std::move(reg.file);
    NewRepeatEpoch();
  }
  // A line being written on another thread holds its own reference; the last one flushes.
  file.reset();
}

void InstallCrashHandler() {
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &previousActions[i]);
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
