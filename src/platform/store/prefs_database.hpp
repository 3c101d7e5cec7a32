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

// One SQLite file with the table prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Used by one
// thread at a time (SQLite's default build serialises its connections anyway).
class PrefsDatabase {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;
  // A key to write; no value deletes it.
  struct Change {
    std::string key;
    std::optional<std::string> value;
  };

  // Why an open failed: another connection holds a lock (the file is fine, try later); the
  // file cannot be opened or read right now (another user's file, a full disk, a FIFO or a
  // folder in its place: nothing says it is damaged, try later); or it opened and failed its
  // checks (not a database, damaged), the only case in which it is broken.
  enum class Failure { None, Busy, Unavailable, Broken };

  // Opens `file` (created when missing), waiting up to `busyMs` for another connection's
  // lock, checks that it reads whole and fills `entries`. On failure returns null, sets
  // `error` to SQLite's reason and `failure`; the file is left as it was. Something other
  // than a regular file in its place is not opened at all (a FIFO would block the open).
  // `synced`: each commit reaches the disk before it returns; off for a scratch file.
  static std::unique_ptr<PrefsDatabase> Open(const std::filesystem::path& file, Entries& entries,
                                             std::string& error, Failure& failure, int busyMs,
                                             bool synced = true);
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // All of it in one transaction, or nothing of it when it fails (then `error` says why).
  bool Write(bool clearFirst, const std::vector<Change>& changes, std::string& error);
  // Tries an insert, an update and a delete in a transaction that is rolled back, so a
  // store that reads but cannot be written (a read-only file, a view, a trigger that
  // aborts) is found at open. False with `error` set when a write would fail for a reason
  // other than another connection's lock.
  bool CheckWritable(std::string& error);

 private:
  explicit PrefsDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// Renames `file` and its journals to a dated name beside it ("prefs.sqlite.broken-20250131-
// 101500"), never overwriting anything. Returns the new path, or nullopt with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace rw
