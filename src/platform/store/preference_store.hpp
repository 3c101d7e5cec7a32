#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/frame/frame_loop.hpp"

namespace rw {

class PrefsDatabase;

// The persistent key-value store of text keys and text values, one per data directory.
// Reads come from memory; the changes of every frame that made them are handed at its end to
// a writer thread of the store's own, which writes them in one transaction at once (a few
// milliseconds later, the commit and its sync off the main thread), so a kill loses at most
// the last frames' changes and never leaves half of a save. Save and quit wait for the
// writer. Without threads (the browser build) each hand-off is written at once, to memory. Only a
// file that opens and fails its checks (not a database, damaged) is moved aside (never deleted) and
// a fresh store started. One that cannot be opened right now (locked by another program, another
// user's, a full disk, a FIFO or folder in its place) is kept: after a bounded wait the run plays
// on values in memory and tries to open it again every kRetrySeconds; once open, the file's entries
// win (this run never saw them), this run's changes are written only for keys it lacks, and
// EntriesVersion grows so the record is read again. A write that fails (locked, or a store that
// reads but cannot be written, which is found at open) keeps the changes and is tried again every
// kRetrySeconds.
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

  // Synced: every commit reaches the disk before it counts as written (a power cut keeps
  // the last whole record). Scratch: a file thrown away after the run (the stage tools'),
  // never synced.
  enum class Durability { Synced, Scratch };

  explicit PreferenceStore(std::filesystem::path file, Durability durability = Durability::Synced);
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
  // Writes the pending changes now and waits for them. False when some could not be written;
  // they stay pending.
  bool Save();

  // Changes not yet written: made this frame, handed to the writer, or waiting for a retry.
  bool HasPendingChanges() const;
  // Waits until the writer has written what it was handed, or a try of it has failed.
  void WaitForWriter();
  // False while no file is open and the store lives in memory (for this run, or until a
  // locked file opens).
  bool IsOnDisk() const { return database_ != nullptr; }
  // Another game holds the data directory: this store reads but never writes.
  bool IsSecondGame() const { return secondGame_; }
  // Grows when the entries are replaced by what the file holds, after a start without it.
  uint64_t EntriesVersion() const { return entriesVersion_; }
  // Tests shorten the wait between tries.
  void SetRetrySeconds(double seconds);
  const std::filesystem::path& File() const { return file_; }

  void EndFrame() override;

 private:
  using Changes =
      std::map<std::string, std::optional<std::string>, std::less<>>;  // no value: delete

  void Open();
  bool LockDirectory();
  void RetryOpen(int busyMs);
  // Moves this frame's changes to the writer and wakes it.
  void HandOver();
  // The writer's body: writes what it holds once; called with writeMutex_ held.
  void WriteHeld(std::unique_lock<std::mutex>& lock);
  void RunWriter();
  bool WriterHasWork() const { return writeClear_ || !toWrite_.empty(); }
  bool HasPendingChangesHeld() const;

  std::filesystem::path file_;
  Durability durability_;
  std::unique_ptr<PrefsDatabase> database_;  // set under writeMutex_; the writer uses it
  std::map<std::string, std::string, std::less<>> entries_;  // what the file holds once saved
  Changes pending_;                                          // this frame's, not yet handed over
  bool pendingClear_ = false;
  bool changedThisFrame_ = false;
  bool waitingForLock_ = false;  // the file was locked at open and is tried again
  double lastTry_ = 0;           // steady clock seconds of the last open that failed

  // The writer's side, under writeMutex_.
  mutable std::mutex writeMutex_;
  std::condition_variable writeWake_;  // work handed over, or the writer stops
  std::condition_variable writeDone_;  // a write ended
  Changes toWrite_;
  bool writeClear_ = false;
  bool writing_ = false;  // a batch is being written with the lock released
  uint64_t writeTries_ = 0;
  int savers_ = 0;             // Save calls writing on their own thread
  bool writeFailing_ = false;  // one error per run of failed writes, not one per frame
  bool stopWriter_ = false;
  double retrySeconds_ = kRetrySeconds;
  double lastWriteTry_ = 0;  // steady clock seconds of the last write that failed
  std::thread writer_;       // not started without threads: each hand-over writes at once
  uint64_t entriesVersion_ = 0;
  int directoryLock_ = -1;  // the data directory, held with flock(2)
  bool secondGame_ = false;
};

}  // namespace rw
