#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace rw {

// One SQLite file with the table prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL).
class PrefsDatabase {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;
  // A key to write; no value deletes it.
  struct Change {
    std::string key;
    std::optional<std::string> value;
  };

  // Opens `file` (created when missing), checks that it reads whole and fills `entries`.
  // On failure returns null and sets `error` to SQLite's reason; the file is left as it was.
  static std::unique_ptr<PrefsDatabase> Open(const std::filesystem::path& file, Entries& entries,
                                             std::string& error);
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // All of it in one transaction, or nothing of it when it fails (then `error` says why).
  bool Write(bool clearFirst, const std::vector<Change>& changes, std::string& error);

 private:
  explicit PrefsDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// Renames `file` and its journals to a dated name beside it ("prefs.sqlite.broken-20250131-
// 101500"), never overwriting anything. Returns the new path, or nullopt with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace rw
