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

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  Open();
}

PreferenceStore::~PreferenceStore() {
  if (!secondGame_) {
    if (waitingForLock_) RetryOpen(kOpenWaitMs);  // a last try, worth a short wait at quit
    if (!Save())
      log::Error("store: " + std::to_string(pending_.size() + (pendingClear_ ? 1 : 0)) +
                 " changes could not be written to " + file_.string() + " before quitting");
  }
  database_.reset();
  if (directoryLock_ >= 0) ::close(directoryLock_);
}

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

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
  database_ = PrefsDatabase::Open(file_, entries_, reason, failure, kOpenWaitMs);
  if (database_) {
    if (!database_->CheckWritable(reason)) {
      log::Error("store: " + file_.string() + " can be read but not written (" + reason +
                 "); changes are kept in memory and tried again every few seconds");
      writeFailing_ = true;
      lastTry_ = SteadySeconds();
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
  database_ = PrefsDatabase::Open(file_, entries_, reason, failure, kOpenWaitMs);
  if (database_) {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               " and started a fresh store");
  } else {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               ", but a fresh store cannot be created either (" + reason +
               "); progress is kept in memory for this run only");
  }
}

bool PreferenceStore::RetryDue() const {
  return SteadySeconds() - lastTry_ >= retrySeconds_;
}

void PreferenceStore::RetryOpen(int busyMs) {
  lastTry_ = SteadySeconds();
  PrefsDatabase::Entries stored;
  std::string reason;
  PrefsDatabase::Failure failure;
  database_ = PrefsDatabase::Open(file_, stored, reason, failure, busyMs);
  if (!database_) {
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
  if (!database_->CheckWritable(reason)) {
    log::Error("store: " + file_.string() + " can be read but not written (" + reason +
               "); changes are kept in memory and tried again every few seconds");
    writeFailing_ = true;
    return;
  }
  Save();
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
  changedThisFrame_ = false;
  if (!HasPendingChanges()) return true;
  if (!database_ || secondGame_) return false;
  lastTry_ = SteadySeconds();
  std::vector<PrefsDatabase::Change> changes;
  changes.reserve(pending_.size());
  for (const auto& [key, value] : pending_) changes.push_back({key, value});
  std::string reason;
  if (!database_->Write(pendingClear_, changes, reason)) {
    if (!writeFailing_)
      log::Error("store: cannot write " + file_.string() + " (" + reason +
                 "); the changes are kept in memory and written with the next ones");
    writeFailing_ = true;
    return false;
  }
  if (writeFailing_)
    log::Lifecycle("store: " + file_.string() + " written again; nothing was lost");
  writeFailing_ = false;
  pending_.clear();
  pendingClear_ = false;
  return true;
}

void PreferenceStore::EndFrame() {
  if (secondGame_) return;
  if (waitingForLock_) {
    if (RetryDue()) RetryOpen(0);  // no wait inside a frame: the next try comes soon anyway
    return;
  }
  // After a failed write, not every frame: each try may wait for a lock.
  if (writeFailing_ ? HasPendingChanges() && RetryDue() : changedThisFrame_) Save();
}

}  // namespace rw
