#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame/frame_loop.hpp"

namespace rw {

class PrefsDatabase;

// The persistent key-value store of text keys and text values, one per data directory.
// Reads come from memory; changes are written in one transaction at the end of every frame
// that made them, on Save and at quit, so a kill loses at most the frame's changes and never
// leaves half of them. Only a file that opens and fails its checks (not a database, damaged)
// is moved aside (never deleted) and a fresh store started. One that cannot be opened right
// now (locked by another program, another user's, a full disk, a FIFO or folder in its
// place) is kept: after a bounded wait the run plays on values in memory and tries to open it
// again every kRetrySeconds; once open, the file's entries win (this run never saw them), this
// run's changes are written only for keys it lacks, and EntriesVersion grows so the record is
// read again. A write that fails (locked, or a store that reads but cannot be written, which
// is found at open) keeps the changes and is tried again every kRetrySeconds.
//
// The store holds a lock on its data directory for its lifetime. A second game on the same
// directory says so in one line, reads the entries and plays on values in memory, writing
// nothing: each save of one game would otherwise write its record over the other's.
//
// Add it to the frame loop and register it with the scene (scene.Register(store)).
class PreferenceStore : public FrameSystem {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";
  // How long the start waits for another program's lock.
  static constexpr int kOpenWaitMs = 1000;
  static constexpr double kRetrySeconds = 3;

  explicit PreferenceStore(std::filesystem::path file);
  // Writes what is still pending.
  ~PreferenceStore() override;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void SetText(std::string_view key, std::string_view value);
  // The empty text when there is no such entry.
  std::string GetText(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the pending changes now. False when some could not be written; they stay pending.
  bool Save();

  bool HasPendingChanges() const { return pendingClear_ || !pending_.empty(); }
  // False while no file is open and the store lives in memory (for this run, or until a
  // locked file opens).
  bool IsOnDisk() const { return database_ != nullptr; }
  // Another game holds the data directory: this store reads but never writes.
  bool IsSecondGame() const { return secondGame_; }
  // Grows when the entries are replaced by what the file holds, after a start without it.
  uint64_t EntriesVersion() const { return entriesVersion_; }
  // Tests shorten the wait between tries.
  void SetRetrySeconds(double seconds) { retrySeconds_ = seconds; }
  const std::filesystem::path& File() const { return file_; }

  void EndFrame() override;

 private:
  void Open();
  bool LockDirectory();
  void RetryOpen(int busyMs);
  bool RetryDue() const;

  std::filesystem::path file_;
  std::unique_ptr<PrefsDatabase> database_;
  std::map<std::string, std::string, std::less<>> entries_;  // what the file holds once saved
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;  // no value: delete
  bool pendingClear_ = false;
  bool changedThisFrame_ = false;
  bool writeFailing_ = false;    // one error per run of failed writes, not one per frame
  bool waitingForLock_ = false;  // the file was locked at open and is tried again
  double retrySeconds_ = kRetrySeconds;
  double lastTry_ = 0;  // steady clock seconds of the last open or write that failed
  uint64_t entriesVersion_ = 0;
  int directoryLock_ = -1;  // the data directory, held with flock(2)
  bool secondGame_ = false;
};

}  // namespace rw
