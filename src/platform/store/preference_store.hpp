#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/frame_loop.hpp"

namespace rw {

class PrefsDatabase;

// The persistent key-value store of text keys and text values, one per data directory.
// Reads come from memory; changes are written in one transaction at the end of every frame
// that made them, on Save and at quit, so a kill loses at most the frame's changes and never
// leaves half of them. A file that cannot be opened or read is moved aside (never deleted)
// and a fresh store is started; a write that fails keeps the changes for the next try.
//
// Add it to the frame loop and register it with scene.SetSystem<PreferenceStore>.
class PreferenceStore : public FrameSystem {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";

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
  // False when no file could be opened at all and the store lives in memory for this run.
  bool IsOnDisk() const { return database_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }

  void EndFrame() override;

 private:
  void Open();

  std::filesystem::path file_;
  std::unique_ptr<PrefsDatabase> database_;
  std::map<std::string, std::string, std::less<>> entries_;  // what the file holds once saved
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;  // no value: delete
  bool pendingClear_ = false;
  bool changedThisFrame_ = false;
  bool writeFailing_ = false;  // one error per run of failed writes, not one per frame
};

}  // namespace rw
