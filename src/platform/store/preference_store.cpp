#include "platform/store/preference_store.hpp"

#include <system_error>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/store/prefs_database.hpp"

namespace rw {

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  Open();
}

PreferenceStore::~PreferenceStore() {
  if (Save()) return;
  log::Error("store: " + std::to_string(pending_.size() + (pendingClear_ ? 1 : 0)) +
             " changes could not be written to " + file_.string() + " before quitting");
}

void PreferenceStore::Open() {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string reason;
  database_ = PrefsDatabase::Open(file_, entries_, reason);
  if (database_) return;

  const std::string what = "store: cannot open " + file_.string() + " (" + reason + ")";
  if (!std::filesystem::exists(file_, ec)) {
    log::Error(what + "; progress is kept in memory for this run only");
    return;
  }
  std::string moveError;
  const auto aside = MoveAside(file_, moveError);
  if (!aside) {
    log::Error(what + " and cannot move it aside (" + moveError +
               "); progress is kept in memory for this run only");
    return;
  }
  database_ = PrefsDatabase::Open(file_, entries_, reason);
  if (database_) {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               " and started a fresh store");
  } else {
    log::Error(what + "; moved it aside to " + aside->filename().string() +
               ", but a fresh store cannot be created either (" + reason +
               "); progress is kept in memory for this run only");
  }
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
  if (!database_) return false;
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
  if (changedThisFrame_) Save();
}

}  // namespace rw
