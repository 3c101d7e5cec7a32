/*
 * Keeps text keys and values in one SQLite table and tells a damaged file from one that is only
 * out of reach. Open checks the file, creates the table if it is absent and copies the rows into
 * the caller's map; Write then changes the file alone, one transaction per call. CheckWritable
 * tries a write and rolls it back. After a Broken result the handle is already closed, so
 * MoveAside can rename the file and its companions and a second Open starts empty.
 */
#include "platform/store/prefs_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace rw {
namespace {

// Writes run inside a frame and are tried again later anyway.
constexpr int kWriteBusyMs = 100;
// Cannot come from the game's enciphered keys, which are digits only.
constexpr const char* kProbeKey = "\x01ropewrap write check";

// Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) {
  code &= 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// SQLite keeps these beside the database; a journal left by a killed process belongs to its
// database and must travel with it.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql, std::string& error) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return nullptr;
  }
  return Statement(s);
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  // The text is fetched before its byte count, since the fetch may convert the value and change
  // its length. Using the count keeps text with embedded zero bytes whole.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

// Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string need not
// outlive the call. An empty string is bound as empty text, not as NULL, which the value column
// would refuse.
void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows; resets it for the next use.
bool Step(sqlite3* db, sqlite3_stmt* s, std::string& error) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db);
  return false;
}

// Only these say the file itself is damaged; anything else (I/O, permissions, a full disk)
// may pass.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// False has two meanings: the check could not run, and the caller judges by SQLite's error code,
// or it ran and found faults, and `damaged` is set.
bool CheckWhole(sqlite3* db, std::string& error, bool& damaged) {
  Statement check = Prepare(db, "PRAGMA quick_check", error);
  if (!check) return false;
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) {
    error = sqlite3_errmsg(db);
    return false;
  }
  const std::string verdict = ColumnText(check.get(), 0);
  if (verdict == "ok") return true;
  // Faults arrive as an ordinary result row, not as an error code, so without this flag Open could
  // not classify the file as Broken.
  damaged = true;
  // The verdict lists every fault over many lines; the first one is enough for the log.
  std::string first;
  // Skips heading lines: "*** in database main ***\nPage 3: never used" gives "Page 3: never
  // used". The min turns a missing final newline into the end of the text; if every line is a
  // heading, the last one is kept.
  size_t start = 0;
  while (start < verdict.size()) {
    const size_t end = std::min(verdict.find('\n', start), verdict.size());
    first = verdict.substr(start, end - start);
    if (!first.starts_with("***")) break;
    start = end + 1;
  }
  error = "database disk image is malformed: " + first;
  return false;
}

bool ReadAll(sqlite3* db, PrefsDatabase::Entries& entries, std::string& error) {
  Statement select = Prepare(db, "SELECT key, value FROM prefs", error);
  if (!select) return false;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
    entries[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
  if (rc == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db);
  return false;
}

std::string DateStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

// Looks at the name itself without following a link, so a dangling symlink counts as present.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found &&
         !ec;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
  return std::filesystem::path(p.native() + suffix);
}

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::Open(const std::filesystem::path& file,
                                                   Entries& entries, std::string& error,
                                                   Failure& failure, int busyMs, bool synced) {
  entries.clear();
  failure = Failure::None;
  std::error_code ec;
  const auto type = std::filesystem::status(file, ec).type();
  if (type != std::filesystem::file_type::not_found &&
      type != std::filesystem::file_type::regular) {
    // Reported as Unavailable rather than Broken, so that the caller leaves a folder or FIFO where
    // it is.
    error = "it is not a regular file";
    failure = Failure::Unavailable;
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands out a handle even when opening fails, and it must still be closed. Taking
  // ownership before looking at rc lets each early return do that.
  std::unique_ptr<PrefsDatabase> db(raw ? new PrefsDatabase(raw) : nullptr);
  if (rc != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    failure = IsBusy(rc) ? Failure::Busy : IsDamage(rc) ? Failure::Broken : Failure::Unavailable;
    return nullptr;
  }
  bool damaged = false;
  sqlite3_busy_timeout(raw, busyMs);
  // FULL syncs the journal before each commit, so a power cut also keeps one whole record.
  if (!Exec(raw, synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", error) ||
      !CheckWhole(raw, error, damaged) ||
      !Exec(raw, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            error) ||
      !ReadAll(raw, entries, error)) {
    // Read while the handle is still open; returning destroys `db` and closes it. The entries are
    // cleared as well, because ReadAll may have stopped halfway.
    const int code = sqlite3_extended_errcode(raw);
    failure = damaged || IsDamage(code) ? Failure::Broken
              : IsBusy(code)            ? Failure::Busy
                                        : Failure::Unavailable;
    entries.clear();
    return nullptr;
  }
  sqlite3_busy_timeout(raw, kWriteBusyMs);
  return db;
}

// Does a real write, because a file can open and read well yet refuse changes. A busy database
// counts as writable, since a lock held by someone else passes.
bool PrefsDatabase::CheckWritable(std::string& error) {
  std::string reason;
  bool ok = Exec(db_, "BEGIN IMMEDIATE", reason);
  if (ok) {
    Statement insert = Prepare(db_,
                               "INSERT INTO prefs(key, value) VALUES(?1, '') "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               reason);
    Statement remove = Prepare(db_, "DELETE FROM prefs WHERE key = ?1", reason);
    ok = insert && remove;
    // The upsert runs twice with the same key, so both its insert and its update path are tried
    // before the delete.
    for (sqlite3_stmt* s : {insert.get(), insert.get(), remove.get()}) {
      if (!ok) break;
      BindText(s, 1, kProbeKey);
      ok = Step(db_, s, reason);
    }
  }
  // Must come before the ROLLBACK, which replaces the connection's last error code.
  const bool busy = !ok && IsBusy(sqlite3_extended_errcode(db_));
  // Some errors make SQLite end the transaction by itself; autocommit is then on again and a
  // ROLLBACK would only fail.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (ok || busy) return true;
  error = reason;
  return false;
}

PrefsDatabase::~PrefsDatabase() {
  // sqlite3_close refuses while a statement is unfinalized. The statements here are local to the
  // functions that prepare them, so none is left by now.
  sqlite3_close(db_);
}

// Either the clear and all the changes are stored or none of them are, so after a failure the
// caller can hand over the same batch again.
bool PrefsDatabase::Write(bool clearFirst, const std::vector<Change>& changes, std::string& error) {
  auto fail = [&] {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // IMMEDIATE takes the write lock at the start, so another writer's lock shows up here and not
  // halfway through the batch.
  if (!Exec(db_, "BEGIN IMMEDIATE", error)) return fail();
  if (clearFirst && !Exec(db_, "DELETE FROM prefs", error)) return fail();
  Statement upsert = Prepare(db_,
                             "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                             error);
  Statement remove = Prepare(db_, "DELETE FROM prefs WHERE key = ?1", error);
  if (!upsert || !remove) return fail();
  for (const Change& change : changes) {
    // A change without a value deletes its key; one with an empty string stores a row with empty
    // text. Deleting a key that is not there succeeds.
    sqlite3_stmt* s = change.value ? upsert.get() : remove.get();
    BindText(s, 1, change.key);
    if (change.value) BindText(s, 2, *change.value);
    if (!Step(db_, s, error)) return fail();
  }
  upsert.reset();
  remove.reset();
  // A COMMIT refused because the database is busy leaves the transaction open; fail() rolls it
  // back so that the next BEGIN can work.
  if (!Exec(db_, "COMMIT", error)) return fail();
  return true;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error) {
  const std::string base = file.native() + ".broken-" + DateStamp();
  std::filesystem::path target = base;
  // A name is free only if its companion names are free too, or a later rename could replace files
  // kept from an earlier move.
  auto taken = [](const std::filesystem::path& t) {
    if (Exists(t)) return true;
    for (const char* suffix : kCompanionSuffixes)
      if (Exists(WithSuffix(t, suffix))) return true;
    return false;
  };
  // Within one second the names run base, base-2, base-3.
  for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : kCompanionSuffixes) {
    const std::filesystem::path companion = WithSuffix(file, suffix);
    const std::filesystem::path companionTarget = WithSuffix(target, suffix);
    if (!Exists(companion)) continue;
    std::filesystem::rename(companion, companionTarget, ec);
    // A fresh database beside a stale journal could have that journal played into it.
    if (ec) {
      error = "its " + std::string(suffix) + " file cannot be moved: " + ec.message();
      std::filesystem::rename(target, file, ec);  // keep the two together where they were
      return std::nullopt;
    }
  }
  return target;
}

}  // namespace rw
