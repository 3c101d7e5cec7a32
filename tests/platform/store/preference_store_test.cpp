/*
 * Runs a PreferenceStore against real files in a temporary directory and compares what it answers
 * from memory, what a separate SQLite connection finds in the file, and which error lines were
 * logged. Changes reach the file through an explicit Save, through a frame step followed by
 * WaitForWriter, or when the store is destroyed, so many tests close a scope before they look at
 * the disk. Failures are staged by damaging the file, locking it, blocking its path or filling the
 * disk. Where an error at opening is expected, the log capture is created before the store.
 */
#include "platform/store/preference_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "support/full_disk.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

// A second connection to the file, to see what actually reached the disk.
class RawDb {
 public:
  // SQLite creates a missing file on open. The check is an EXPECT because a fatal ASSERT returns
  // from the function, which a constructor does not allow.
  explicit RawDb(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  // Closing rolls back an open transaction and drops its lock. The lock tests rely on this when
  // they reset their locker.
  ~RawDb() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  std::vector<std::vector<std::string>> Query(const char* sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* s = nullptr;
    // If preparing fails, the statement stays null, stepping it yields no row, and the caller gets
    // an empty result beside the failed check.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        // SQLite returns a null pointer for an SQL NULL, and a std::string must not be built from
        // one. NULL and empty text therefore look the same to callers.
        row.emplace_back(t ? t : "");
      }
      rows.push_back(std::move(row));
    }
    // An unfinalized statement would keep sqlite3_close from closing the connection.
    sqlite3_finalize(s);
    return rows;
  }
  // Each call queries the file again, and the map is the caller's own copy, so indexing it with an
  // absent key just gives an empty string.
  std::map<std::string, std::string> Entries() {
    std::map<std::string, std::string> out;
    for (auto& row : Query("SELECT key, value FROM prefs")) out[row[0]] = row[1];
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string ReadBytes(const std::filesystem::path& p) {
  // Binary mode keeps the bytes unchanged for the before and after comparison. A file that cannot
  // be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files beside the store whose names mark them as moved aside.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  // The whole name has to match: eight digits, six digits, then perhaps a counter such as -2. The
  // live store and SQLite's journal files beside it are not counted.
  const std::regex dated(R"(prefs\.sqlite\.broken-\d{8}-\d{6}(-\d+)?)");
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (std::regex_match(e.path().filename().string(), dated)) out.push_back(e.path());
  return out;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::filesystem::path file = dir / PreferenceStore::kFileName;
};

TEST_F(PreferenceStoreTest, OperationsAnswerFromMemoryAndPersistAcrossReopen) {
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.IsOnDisk());
    EXPECT_EQ(store.GetText("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));
    store.SetText("a", "1");
    store.SetText("b", "2");
    // An empty string is a real entry. GetText answers the same for it as for a missing key, and
    // only HasKey tells them apart.
    store.SetText("c", "");
    store.SetText("a", "3");
    store.DeleteKey("b");
    // Deleting a key that was never set has to be harmless.
    store.DeleteKey("never");
    EXPECT_EQ(store.GetText("a"), "3");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_EQ(store.GetText("c"), "");
    EXPECT_TRUE(store.Save());
  }
  {
    PreferenceStore store(file);
    EXPECT_EQ(store.GetText("a"), "3");
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_FALSE(store.HasKey("b"));
    // No Save follows in this block, so the destructor has to write both the clear and the new
    // entry.
    store.DeleteAll();
    store.SetText("d", "4");  // after the clear, in the same save
  }
  RawDb raw(file);
  EXPECT_EQ(raw.Entries(), (std::map<std::string, std::string>{{"d", "4"}}));
  // Exactly the table the game writes, nothing added to it.
  auto tables = raw.Query("SELECT name, sql FROM sqlite_master WHERE type = 'table'");
  ASSERT_EQ(tables.size(), 1u);
  // SQLite keeps the text of the CREATE statement, so this also pins the column types and
  // constraints.
  EXPECT_EQ(tables[0][1], "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

TEST_F(PreferenceStoreTest, WritesAtTheEndOfEveryFrameThatChangedItAndAtQuit) {
  Scene scene;
  FrameLoop loop(scene);
  {
    PreferenceStore store(file);
    loop.AddSystem(store);
    RawDb raw(file);

    store.SetText("k", "frame1");
    // The query itself succeeds, which means opening the store has already created the table.
    EXPECT_TRUE(raw.Entries().empty()) << "nothing is written before the frame ends";
    loop.Step(1.0f / 60);
    store.WaitForWriter();  // a few milliseconds on the writer thread
    EXPECT_EQ(raw.Entries()["k"], "frame1");
    EXPECT_FALSE(store.HasPendingChanges());

    store.SetText("k", "frame2");
    store.SetText("j", "frame2");
    loop.Step(1.0f / 60);
    store.WaitForWriter();
    EXPECT_EQ(raw.Entries(),
              (std::map<std::string, std::string>{{"j", "frame2"}, {"k", "frame2"}}));

    // No step follows this change. Leaving the loop or destroying the store has to write it before
    // the file is read again.
    store.SetText("k", "at quit");
    loop.RemoveSystem(store);
  }
  EXPECT_EQ(RawDb(file).Entries()["k"], "at quit");
}

// Garbage fails at the file header. Corrupted keeps a valid header and breaks only when the pages
// behind it are read.
enum class Damage { Garbage, Corrupted };

// An aggregate with a base class: the first value in each initializer, such as "NotADatabase",
// goes to NamedCase and the other two to the fields here.
struct OpenFailure : rw::test::NamedCase {
  Damage damage;
  const char* reason;  // what the error line must say
};

class PreferenceStoreOpenFailure : public PreferenceStoreTest,
                                   public ::testing::WithParamInterface<OpenFailure> {};

// A store that cannot be read is kept under a dated name and a fresh one takes its place.
TEST_P(PreferenceStoreOpenFailure, MovesTheFileAsideAndStartsFresh) {
  const OpenFailure& c = GetParam();
  switch (c.damage) {
    case Damage::Garbage:
      std::ofstream(file, std::ios::binary) << "this is a note, not a database at all........";
      break;
    case Damage::Corrupted: {
      {
        PreferenceStore store(file);
        // The values alone take 300 * 40 = 12000 bytes, so the file reaches well past the damaged
        // range, which ends at 4096 + 8 + 2000 = 6104.
        for (int i = 0; i < 300; ++i)
          store.SetText("key" + std::to_string(i), std::string(40, 'v'));
      }
      // Opening for both reading and writing keeps the existing content, where writing alone would
      // truncate it. The stream closes at the end of this case, so the damage is on disk before
      // the file is read back.
      std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(4096 + 8);
      f << std::string(2000, '\x5a');  // inside the table's pages, past the file header
      break;
    }
  }
  // Taken after the damage, as this is the state the moved file must preserve.
  const std::string before = ReadBytes(file);

  log::Capture capture;
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.IsOnDisk());
    EXPECT_FALSE(store.HasKey("old"));
    store.SetText("new", "entry");
  }
  ASSERT_EQ(capture.Errors().size(), 1u);
  const std::string error = capture.Errors()[0];
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_NE(error.find("moved it aside to prefs.sqlite.broken-"), std::string::npos) << error;

  const auto aside = AsideFiles(dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), before) << "moved aside byte for byte";
  // Nothing is salvaged from the old file: the 300 keys of the corrupted case are absent here.
  EXPECT_EQ(RawDb(file).Entries(), (std::map<std::string, std::string>{{"new", "entry"}}));
}

// What cannot be opened right now is no damage: nothing is moved aside, the run plays on
// values in memory, and once the cause is gone the file is read. Its entries win, as this
// run never saw them (it played from a first-run record); this run's other entries land.
TEST_F(PreferenceStoreTest, ALockedStoreIsWaitedForNeverMovedAside) {
  {
    PreferenceStore store(file);
    store.SetText("progress", "level 30");
    store.SetText("other", "kept");
  }
  // Held by pointer so that the test can release the lock halfway through.
  auto locker = std::make_unique<RawDb>(file);
  // Outside WAL mode an exclusive transaction also shuts out readers, so the store cannot even
  // load its entries.
  ASSERT_EQ(locker->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);

  log::Capture capture;
  Scene scene;
  FrameLoop loop(scene);
  PreferenceStore store(file);
  // Without a pause between attempts, the next frame can already try to open the file again.
  store.SetRetrySeconds(0);
  loop.AddSystem(store);
  EXPECT_FALSE(store.IsOnDisk());
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("another program holds it"), std::string::npos)
      << capture.Errors()[0];
  store.SetText("progress", "level 31");
  // Two frames with the lock still held: further attempts may fail, but the error count checked at
  // the end stays at one.
  loop.Step(1.0f / 60);
  loop.Step(1.0f / 60);
  EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  EXPECT_EQ(store.GetText("progress"), "level 31");

  store.SetText("new", "from this run");
  locker.reset();
  loop.Step(1.0f / 60);
  store.WaitForWriter();
  EXPECT_TRUE(store.IsOnDisk());
  // The late load replaced values that callers may already have read, and the version stands at 1
  // after it.
  EXPECT_EQ(store.EntriesVersion(), 1u);
  EXPECT_EQ(store.GetText("other"), "kept");
  // Only "progress" existed on both sides, so "level 30" from the file replaces "level 31".
  // "other" comes from the file alone and "new" from memory alone.
  EXPECT_EQ(store.GetText("progress"), "level 30");
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_EQ(RawDb(file).Entries(),
            (std::map<std::string, std::string>{
                {"new", "from this run"}, {"other", "kept"}, {"progress", "level 30"}}));
  EXPECT_EQ(capture.Errors().size(), 1u);
  EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  // The store is declared after the loop and so is destroyed before it, which is why it leaves the
  // loop first.
  loop.RemoveSystem(store);
}

// Two games on one data directory: the one that came second reads the progress and plays on
// it in memory, but each save of its own would write its record over the first game's.
TEST_F(PreferenceStoreTest, ASecondGameOnTheDataDirectoryWritesNothing) {
  {
    PreferenceStore earlier(file);
    earlier.SetText("level", "21");
  }
  log::Capture capture;
  // On the heap so that it can be closed before the third store opens.
  auto first = std::make_unique<PreferenceStore>(file);
  EXPECT_TRUE(capture.Errors().empty());
  {
    PreferenceStore second(file);
    EXPECT_TRUE(second.IsSecondGame());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("another game is running on " + dir.Path().string() +
                                       "; this one plays on values in memory and saves nothing"),
              std::string::npos)
        << capture.Errors()[0];
    EXPECT_EQ(second.GetText("level"), "21");
    second.SetText("level", "11");
    // The failed save leaves the value in memory alone, as the next check shows.
    EXPECT_FALSE(second.Save());
    EXPECT_EQ(second.GetText("level"), "11");
    first->SetText("level", "22");
    // The second store's presence must not keep the first from saving.
    EXPECT_TRUE(first->Save());
  }
  // The second store closed with "11" unsaved. Unlike a store whose write fails, it reports no
  // lost changes, since its opening error already said that nothing is saved.
  EXPECT_EQ(capture.Errors().size(), 1u) << "nothing more at its quit";
  EXPECT_EQ(RawDb(file).Entries()["level"], "22");
  first.reset();
  PreferenceStore after(file);
  EXPECT_FALSE(after.IsSecondGame()) << "the lock went with the first game";
}

enum class OutOfReach { Folder, Fifo, WalOnAFullDisk };

// A folder or a FIFO where the file should be, or a store in WAL mode whose journal cannot be
// created on a full disk ("disk I/O error"), is out of reach, not damaged: it is kept, and it
// opens with the player's progress once the cause is gone.
TEST_F(PreferenceStoreTest, AStoreOutOfReachIsKeptAndOpensOnceItCanBe) {
  for (const OutOfReach how : {OutOfReach::Folder, OutOfReach::Fifo, OutOfReach::WalOnAFullDisk}) {
    // The round before leaves a regular file here. remove_all also accepts a missing path, as in
    // the first round.
    std::filesystem::remove_all(file);
    // Only the WAL case fills the disk. The pointer ends that even when an assertion leaves the
    // test early.
    std::unique_ptr<test::FullDisk> full;
    switch (how) {
      case OutOfReach::Folder:
        std::filesystem::create_directory(file);
        break;
      case OutOfReach::Fifo:
        // A plain read-only open of a FIFO waits for a writer, so a store that did that would hang
        // here instead of reporting an error.
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        break;
      case OutOfReach::WalOnAFullDisk:
        // The journal mode is recorded in the file and outlasts this temporary connection. Closing
        // the last connection removes the WAL file, so the store has to create it anew, which the
        // full disk prevents.
        ASSERT_EQ(RawDb(file).Exec("PRAGMA journal_mode=WAL;"
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                   "INSERT INTO prefs VALUES('level', '5')"),
                  SQLITE_OK);
        // Filled only now, because the statements above need space themselves.
        full = std::make_unique<test::FullDisk>(0);
        break;
    }
    log::Capture capture;
    Scene scene;
    FrameLoop loop(scene);
    PreferenceStore store(file);
    store.SetRetrySeconds(0);
    loop.AddSystem(store);
    EXPECT_FALSE(store.IsOnDisk()) << static_cast<int>(how);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("plays on values in memory"), std::string::npos)
        << capture.Errors()[0];
    store.SetText("level", "1");
    loop.Step(1.0f / 60);
    EXPECT_TRUE(AsideFiles(dir.Path()).empty()) << capture.Errors()[0];

    if (how == OutOfReach::WalOnAFullDisk) {
      full.reset();
    } else {
      // Removes an empty folder and a FIFO alike, clearing the path for a real database.
      std::filesystem::remove(file);
      ASSERT_EQ(RawDb(file).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                 "INSERT INTO prefs VALUES('level', '5')"),
                SQLITE_OK);
    }
    loop.Step(1.0f / 60);
    // Nothing waits for the writer here: the file has been reopened and read by the time Step
    // returns.
    EXPECT_TRUE(store.IsOnDisk());
    EXPECT_EQ(store.GetText("level"), "5") << "the stored level, not this run's";
    EXPECT_EQ(capture.Errors().size(), 1u);
    loop.RemoveSystem(store);
  }
}

// A store that reads but refuses writes is reported when it opens, not first at quit.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeWrittenIsFoundAtOpen) {
  // Each pair is a schema and a word its error must contain. SQLite triggers fire per row, so on
  // the empty table of the second case the delete trigger can object only after a row was
  // inserted: trying an insert alone would miss it. The third case makes prefs a view, which
  // SQLite does not let anyone write to without an INSTEAD OF trigger.
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
       "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'frozen'); END;",
       "frozen"},
      {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
       "CREATE TRIGGER no_delete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'kept'); END;",
       "kept"},
      {"CREATE TABLE real(key TEXT, value TEXT); INSERT INTO real VALUES('a', '1');"
       "CREATE VIEW prefs AS SELECT key, value FROM real;",
       "view"},
  };
  for (const auto& [schema, reason] : cases) {
    // Removing a missing file is no error, so the first round passes too.
    std::filesystem::remove(file);
    ASSERT_EQ(RawDb(file).Exec(schema), SQLITE_OK) << schema;
    log::Capture capture;
    {
      PreferenceStore store(file);
      ASSERT_EQ(capture.Errors().size(), 1u) << schema;
      EXPECT_NE(capture.Errors()[0].find("can be read but not written"), std::string::npos);
      EXPECT_NE(capture.Errors()[0].find(reason), std::string::npos) << capture.Errors()[0];
      store.SetText("b", "2");
      store.Save();
      EXPECT_EQ(capture.Errors().size(), 1u) << "reported once, not again at the first write";
    }
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  }
}

// The reasons are fragments of SQLite's own messages for a file with no database header and for a
// damaged one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreOpenFailure,
    ::testing::Values(OpenFailure{"NotADatabase", Damage::Garbage, "file is not a database"},
                      OpenFailure{"Corrupted", Damage::Corrupted, "malformed"}),
    rw::test::CaseName());

TEST_F(PreferenceStoreTest, SecondFailureOfTheSameDayGetsItsOwnName) {
  // Both rounds normally fall within the same second, so the time in the name is not enough to
  // tell the files apart and the counter has to. Each round overwrites the fresh store the last
  // one left behind.
  for (int i = 0; i < 2; ++i) {
    std::ofstream(file, std::ios::binary) << "garbage number " << i << std::string(100, '.');
    log::Capture capture;
    PreferenceStore store(file);
  }
  EXPECT_EQ(AsideFiles(dir.Path()).size(), 2u);
}

TEST_F(PreferenceStoreTest, FailedWritesKeepTheChangesForTheNextTry) {
  Scene scene;
  FrameLoop loop(scene);
  PreferenceStore store(file);
  store.SetRetrySeconds(0);
  loop.AddSystem(store);
  // Put on disk first, so that the later DeleteKey has a stored row to remove.
  store.SetText("kept", "1");
  loop.Step(1.0f / 60);
  store.WaitForWriter();  // written before another program takes the lock

  log::Capture capture;
  auto locker = std::make_unique<RawDb>(file);
  ASSERT_EQ(locker->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  store.SetText("a", "first");
  loop.Step(1.0f / 60);
  store.DeleteKey("kept");
  store.SetText("b", "second");
  loop.Step(1.0f / 60);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_EQ(store.GetText("a"), "first") << "values stay readable while unwritten";
  // Two frames and an explicit Save ran into the lock, yet the failure is logged once.
  ASSERT_EQ(capture.Errors().size(), 1u) << "one error for the whole run of failures";
  EXPECT_NE(capture.Errors()[0].find("database is locked"), std::string::npos);

  locker.reset();
  store.SetText("c", "third");
  loop.Step(1.0f / 60);
  store.WaitForWriter();
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_TRUE(capture.Contains("written again"));
  // One successful write carries everything gathered under the lock: both earlier entries, the
  // deletion of "kept" and the new "c".
  EXPECT_EQ(RawDb(file).Entries(),
            (std::map<std::string, std::string>{{"a", "first"}, {"b", "second"}, {"c", "third"}}));
  loop.RemoveSystem(store);
}

TEST_F(PreferenceStoreTest, ChangesLeftUnwrittenAtQuitAreReported) {
  log::Capture capture;
  auto locker = std::make_unique<RawDb>(file);
  {
    PreferenceStore store(file);
    // Locked only after the store has opened, so the opening succeeds and it is the write that
    // fails.
    ASSERT_EQ(locker->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    store.SetText("a", "1");
  }
  // The second error is the one about the changes lost at quit.
  ASSERT_EQ(capture.Errors().size(), 2u);
  EXPECT_NE(capture.Errors()[1].find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace rw
