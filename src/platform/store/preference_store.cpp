#include "platform/store/preference_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/store/prefs_database.hpp"

namespace rw {

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, Durability durability)
    : file_(std::move(file)), durability_(durability) {
  Open();
  if (secondGame_) return;
  try {
    writer_ = std::thread([this] { RunWriter(); });
  } catch (const std::system_error&) {
    // No threads (the browser build): each hand-over is written at once.
  }
}

PreferenceStore::~PreferenceStore() {
  if (!secondGame_) {
    if (waitingForLock_) RetryOpen(kOpenWaitMs);  // a last try, worth a short wait at quit
    HandOver();
    const bool threaded = writer_.joinable();
    {
      std::lock_guard lock(writeMutex_);
      stopWriter_ = true;
    }
    writeWake_.notify_all();
    if (threaded) writer_.join();  // it makes a last try of its own
    std::unique_lock lock(writeMutex_);
    if (!threaded && WriterHasWork() && database_) WriteHeld(lock);
    const size_t unwritten =
        pending_.size() + (pendingClear_ ? 1 : 0) + toWrite_.size() + (writeClear_ ? 1 : 0);
    if (unwritten > 0)
      log::Error("store: " + std::to_string(unwritten) + " changes could not be written to " +
                 file_.string() + " before quitting");
  }
  database_.reset();
  if (directoryLock_ >= 0) ::close(directoryLock_);
}

void PreferenceStore::SetRetrySeconds(double seconds) {
  std::lock_guard lock(writeMutex_);
  retrySeconds_ = seconds;
  writeWake_.notify_all();
}

bool PreferenceStore::LockDirectory() {
  const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";
  directoryLock_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A file system without locks (or a folder that cannot be opened) leaves the one game there
  // is to play as it always did.
  if (directoryLock_ < 0 || ::flock(directoryLock_, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
}

void PreferenceStore::Open() {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string reason;
  PrefsDatabase::Failure failure;
  if (!LockDirectory()) {
    secondGame_ = true;
    database_ = PrefsDatabase::Open(file_, entries_, reason, failure, kOpenWaitMs);
    database_.reset();
    log::Error("store: another game is running on " + file_.parent_path().string() +
               "; this one plays on values in memory and saves nothing");
    return;
  }
  const bool synced = durability_ == Durability::Synced;
  database_ = PrefsDatabase::Open(file_, entries_, reason, failure, kOpenWaitMs, synced);
  if (database_) {
    if (!database_->CheckWritable(reason)) {
      log::Error("store: " + file_.string() + " can be read but not written (" + reason +
                 "); changes are kept in memory and tried again every few seconds");
      writeFailing_ = true;
      lastWriteTry_ = SteadySeconds();
    }
    return;
  }

  const std::string what = "store: cannot open " + file_.string() + " (" + reason + ")";
  if (failure != PrefsDatabase::Failure::Broken) {
    // Another program's lock, another user's file, a full disk: what the file holds is the
    // player's progress, not a broken store.
    log::Error(what +
               (failure == PrefsDatabase::Failure::Busy ? "; another program holds it" : "") +
               "; this run plays on values in memory and opens it again every few seconds");
    waitingForLock_ = true;
    lastTry_ = SteadySeconds();
    return;
  }
  std::string moveError;
  const auto aside = MoveAside(file_, moveError);
  if (!aside) {
    log::Error(what + " and cannot move it aside (" + moveError +
               "); progress is kept in memory for this run only");
    return;
  }
  database_ = PrefsDatabase::Open(file_, entries_, reason, failure, kOpenWaitMs, synced);
  if (database_) {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               " and started a fresh store");
  } else {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               ", but a fresh store cannot be created either (" + reason +
               "); progress is kept in memory for this run only");
  }
}

void PreferenceStore::RetryOpen(int busyMs) {
  lastTry_ = SteadySeconds();
  PrefsDatabase::Entries stored;
  std::string reason;
  PrefsDatabase::Failure failure;
  std::unique_ptr<PrefsDatabase> opened = PrefsDatabase::Open(
      file_, stored, reason, failure, busyMs, durability_ == Durability::Synced);
  if (!opened) {
    if (failure != PrefsDatabase::Failure::Broken) return;  // still held or out of reach
    waitingForLock_ = false;
    log::Error("store: " + file_.string() + " opened at last but cannot be read (" + reason +
               "); progress is kept in memory for this run only");
    return;
  }
  waitingForLock_ = false;
  // This run started without what the file holds, so the file's entries win: this run's
  // changes go in only for keys the file lacks, and the record is read again from the store
  // (EntriesVersion), so it goes on from the stored progress instead of lowering it.
  decltype(pending_) kept;
  for (const auto& [key, value] : pending_) {
    if (!value || stored.contains(key)) continue;
    stored[key] = *value;
    kept[key] = value;
  }
  pending_ = std::move(kept);
  pendingClear_ = false;
  entries_ = std::move(stored);
  ++entriesVersion_;
  log::Lifecycle("store: " + file_.string() + " opened at last; its entries are read, with " +
                 std::to_string(pending_.size()) + " entries of this run that it did not hold");
  const bool writable = opened->CheckWritable(reason);
  {
    std::lock_guard lock(writeMutex_);
    database_ = std::move(opened);
    if (!writable) {
      log::Error("store: " + file_.string() + " can be read but not written (" + reason +
                 "); changes are kept in memory and tried again every few seconds");
      writeFailing_ = true;
      lastWriteTry_ = SteadySeconds();
    }
  }
  changedThisFrame_ = true;  // the kept entries go to the writer at the end of the frame
}

void PreferenceStore::SetText(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second == value) return;
  if (it == entries_.end())
    entries_.emplace(std::string(key), std::string(value));
  else
    it->second = std::string(value);
  pending_.insert_or_assign(std::string(key), std::string(value));
  changedThisFrame_ = true;
}

std::string PreferenceStore::GetText(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return entries_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
  changedThisFrame_ = true;
}

void PreferenceStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  pending_.clear();
  pendingClear_ = true;
  changedThisFrame_ = true;
}

bool PreferenceStore::Save() {
  if (secondGame_) return !HasPendingChanges();
  changedThisFrame_ = false;
  if (!pendingClear_ && pending_.empty() && !HasPendingChanges()) return true;
  HandOver();
  // Written here and now, also after failures: the caller asked for it.
  std::unique_lock lock(writeMutex_);
  ++savers_;
  writeDone_.wait(lock, [&] { return !writing_; });
  if (WriterHasWork() && database_) WriteHeld(lock);
  --savers_;
  writeDone_.notify_all();
  writeWake_.notify_all();
  return !HasPendingChangesHeld();
}

bool PreferenceStore::HasPendingChanges() const {
  std::lock_guard lock(writeMutex_);
  return HasPendingChangesHeld();
}

bool PreferenceStore::HasPendingChangesHeld() const {
  return pendingClear_ || !pending_.empty() || WriterHasWork() || writing_;
}

void PreferenceStore::HandOver() {
  changedThisFrame_ = false;
  if (secondGame_ || (!pendingClear_ && pending_.empty())) return;
  std::unique_lock lock(writeMutex_);
  if (!database_) return;  // kept here until a file opens
  if (pendingClear_) {
    toWrite_.clear();
    writeClear_ = true;
  }
  for (auto& [key, value] : pending_) toWrite_.insert_or_assign(key, std::move(value));
  pending_.clear();
  pendingClear_ = false;
  if (writer_.joinable()) {
    writeWake_.notify_all();
  } else if (!writeFailing_ || SteadySeconds() - lastWriteTry_ >= retrySeconds_) {
    WriteHeld(lock);
  }
}

void PreferenceStore::WaitForWriter() {
  std::unique_lock lock(writeMutex_);
  if (!writer_.joinable()) return;
  // Until all is written, or a try that began after this call has failed.
  const uint64_t tries = writeTries_;
  writeDone_.wait(
      lock, [&] { return !writing_ && (!WriterHasWork() || !database_ || writeTries_ > tries); });
}

void PreferenceStore::WriteHeld(std::unique_lock<std::mutex>& lock) {
  const bool clear = writeClear_;
  Changes batch = std::move(toWrite_);
  toWrite_.clear();
  writeClear_ = false;
  writing_ = true;
  PrefsDatabase* db = database_.get();
  lock.unlock();
  std::vector<PrefsDatabase::Change> changes;
  changes.reserve(batch.size());
  for (const auto& [key, value] : batch) changes.push_back({key, value});
  std::string reason;
  const bool ok = db->Write(clear, changes, reason);
  lock.lock();
  writing_ = false;
  ++writeTries_;
  if (ok) {
    if (writeFailing_)
      log::Lifecycle("store: " + file_.string() + " written again; nothing was lost");
    writeFailing_ = false;
  } else {
    if (!writeFailing_)
      log::Error("store: cannot write " + file_.string() + " (" + reason +
                 "); the changes are kept in memory and written with the next ones");
    writeFailing_ = true;
    lastWriteTry_ = SteadySeconds();
    // Put back under whatever was handed over meanwhile, which is newer; a clear handed over
    // since makes the batch moot.
    if (!writeClear_) {
      writeClear_ = clear;
      for (auto& [key, value] : batch) toWrite_.try_emplace(key, std::move(value));
    }
  }
  writeDone_.notify_all();
}

void PreferenceStore::RunWriter() {
  std::unique_lock lock(writeMutex_);
  for (;;) {
    // After a failed write, not at once: each try may wait for a lock.
    const auto retryAt = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(lastWriteTry_ + retrySeconds_)));
    auto ready = [&] {
      return stopWriter_ || (WriterHasWork() && database_ && !writing_ && savers_ == 0 &&
                             (!writeFailing_ || std::chrono::steady_clock::now() >= retryAt));
    };
    if (writeFailing_)
      writeWake_.wait_until(lock, retryAt, ready);
    else
      writeWake_.wait(lock, ready);
    // A Save writes on its own thread meanwhile; the writer stands back until it is done, or
    // a writer failing without pause could keep it waiting.
    writeDone_.wait(lock, [&] { return !writing_ && (savers_ == 0 || stopWriter_); });
    if (WriterHasWork() && database_ &&
        (stopWriter_ || !writeFailing_ || std::chrono::steady_clock::now() >= retryAt))
      WriteHeld(lock);
    // At the end, what was handed over while it wrote goes too; a failure leaves what is left
    // for the destructor to report.
    if (stopWriter_ && (!WriterHasWork() || !database_ || writeFailing_)) return;
  }
}

void PreferenceStore::EndFrame() {
  if (secondGame_) return;
  if (waitingForLock_) {
    // No wait inside a frame: the next try comes soon anyway.
    if (SteadySeconds() - lastTry_ >= retrySeconds_) RetryOpen(0);
    if (waitingForLock_) return;
  }
  if (changedThisFrame_) HandOver();
  // Without a writer thread a failed write is tried again from here.
  if (!writer_.joinable()) {
    std::unique_lock lock(writeMutex_);
    if (writeFailing_ && WriterHasWork() && database_ &&
        SteadySeconds() - lastWriteTry_ >= retrySeconds_)
      WriteHeld(lock);
  }
}

}  // namespace rw
