/*
 * Exercises the EncryptedPlayerPrefs facade over a store in a temporary directory, looking at it
 * from both sides. Values go in and out through the facade, while a separate Encrypter with the
 * same key works out which raw key and text should lie in the store. The facade's cipher is shared
 * by the whole run, so SetUp sets the key before each test, and a test that changes it affects
 * every later call until it is set again.
 */
#include "game/persistence/encrypted_player_prefs.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/persistence/encrypter.hpp"
#include "platform/log/log.hpp"
#include "platform/store/preference_store.hpp"
#include "support/temp_dir.hpp"

namespace rw::game {
namespace {

using Prefs = EncryptedPlayerPrefs;

// The facade and the fixture's own cipher both take this key; the raw-text checks hold only while
// the two agree.
constexpr const char* kKey = "testcipherkey-01";

// The facade's cipher belongs to the run, so every test sets its own key first.
class EncryptedPlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::SetKey(kKey); }

  // Comes before store, whose path is built from it, and so also outlives the store on teardown.
  test::TempDir dir;
  PreferenceStore store{dir / PreferenceStore::kFileName};
  Encrypter cipher{kKey};
};

TEST_F(EncryptedPlayerPrefsTest, IntegersReadBackUnchanged) {
  // Integers are stored as decimal text, so the sign and both ends of the range have to survive
  // the trip through digits.
  for (int value : {0, 1, 255, -5, INT_MAX, INT_MIN}) {
    Prefs::SetInt(store, "n", value);
    EXPECT_EQ(Prefs::GetInt(store, "n"), value);
  }
}

TEST_F(EncryptedPlayerPrefsTest, FloatsAndTextsReadBackUnchanged) {
  // Compared exactly: -0.1f has no short exact decimal form, so the stored text must carry enough
  // digits to give the same float back.
  for (float value : {0.0f, 1.5f, -0.1f, 3.4e38f}) {
    Prefs::SetFloat(store, "f", value);
    EXPECT_EQ(Prefs::GetFloat(store, "f"), value);
  }
  Prefs::SetString(store, "s", "ステージ 12");
  EXPECT_EQ(Prefs::GetString(store, "s"), "ステージ 12");
}

TEST_F(EncryptedPlayerPrefsTest, StoresOnlyEncipheredKeysAndValues) {
  Prefs::SetInt(store, "stageNo", 4);
  const std::string storedKey = cipher.Encipher("stageNo");
  // Each byte becomes a group of three digits: the 7 letters of the name give 21 characters, and
  // the single digit 4 gives 3.
  ASSERT_EQ(storedKey.size(), 21u);
  EXPECT_FALSE(store.HasKey("stageNo"));
  EXPECT_EQ(store.GetText(storedKey), cipher.Encipher("4"));
  EXPECT_EQ(store.GetText(storedKey).size(), 3u);
}

TEST_F(EncryptedPlayerPrefsTest, MissingOrEmptyEntriesGiveTheDefault) {
  EXPECT_EQ(Prefs::GetInt(store, "missing"), 0);
  EXPECT_EQ(Prefs::GetInt(store, "missing", 7), 7);
  EXPECT_EQ(Prefs::GetFloat(store, "missing"), 0.0f);
  EXPECT_EQ(Prefs::GetFloat(store, "missing", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString(store, "missing"), std::nullopt);
  EXPECT_EQ(Prefs::GetString(store, "missing", "d"), "d");

  // An empty value leaves an entry with empty text, so HasKey finds it although the getters answer
  // with the default.
  Prefs::SetString(store, "empty", "");
  EXPECT_TRUE(store.HasKey(cipher.Encipher("empty")));
  EXPECT_EQ(store.GetText(cipher.Encipher("empty")), "");
  EXPECT_EQ(Prefs::GetString(store, "empty", "d"), "d");
  EXPECT_EQ(Prefs::GetInt(store, "empty", 7), 7);
}

TEST_F(EncryptedPlayerPrefsTest, AnotherKeyHidesEarlierEntries) {
  Prefs::SetInt(store, "stageNo", 9);
  // The name is enciphered too, so under another key the lookup goes to a different stored name.
  // The old entry is hidden, not lost, and returns with its key.
  Prefs::SetKey("another-key");
  EXPECT_FALSE(Prefs::HasKey(store, "stageNo"));
  EXPECT_EQ(Prefs::GetInt(store, "stageNo"), 0);
  Prefs::SetKey(kKey);
  EXPECT_TRUE(Prefs::HasKey(store, "stageNo"));
  EXPECT_EQ(Prefs::GetInt(store, "stageNo"), 9);
}

TEST_F(EncryptedPlayerPrefsTest, AnEmptyOrAbsentCipherKeyIsRefusedAndTheOldOneStays) {
  Prefs::SetInt(store, "stageNo", 3);
  for (std::optional<std::string_view> key :
       {std::optional<std::string_view>(""), std::optional<std::string_view>()}) {
    try {
      Prefs::SetKey(key);
      ADD_FAILURE() << "SetKey accepted an empty key";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "keyにはなにかしらの文字を指定してください");
    }
    // Reading the value written before the loop shows that the refused call left the working
    // cipher in place.
    EXPECT_EQ(Prefs::GetInt(store, "stageNo"), 3);
  }
}

TEST_F(EncryptedPlayerPrefsTest, AnAbsentKeyIsAMissingArgumentAndWritesNothing) {
  // Wrapping each call in a function lets setters and getters go through one check for the same
  // error.
  const std::function<void()> calls[] = {
      [&] { Prefs::SetString(store, std::nullopt, "v"); },
      [&] { Prefs::SetInt(store, std::nullopt, 1); },
      [&] { Prefs::SetFloat(store, std::nullopt, 1.0f); },
      [&] { Prefs::GetString(store, std::nullopt); },
      [&] { Prefs::GetInt(store, std::nullopt); },
      [&] { Prefs::GetFloat(store, std::nullopt, 1.0f); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error for an absent key";
    } catch (const MissingArgumentError& e) {
      EXPECT_EQ(e.ArgumentName(), "keyにはnull以外の値を指定してください.");
    }
  }
  // The store began with nothing pending, so a setter that wrote before it threw would show here.
  EXPECT_FALSE(store.HasPendingChanges());
}

TEST_F(EncryptedPlayerPrefsTest, HasKeyAndDeleteKeyPassAnAbsentKeyOnAsEmpty) {
  EXPECT_FALSE(Prefs::HasKey(store, std::nullopt));
  Prefs::SetString(store, "", "under the empty key");
  // An empty name has no bytes to turn into groups, so its stored key is empty as well, and an
  // absent name reaches the same entry.
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_TRUE(Prefs::HasKey(store, std::nullopt));
  Prefs::DeleteKey(store, std::nullopt);
  EXPECT_FALSE(store.HasKey(""));
}

TEST_F(EncryptedPlayerPrefsTest, DeleteKeyDeleteAllAndSaveReachTheStore) {
  Prefs::SetInt(store, "a", 1);
  Prefs::SetInt(store, "b", 2);
  Prefs::DeleteKey(store, "a");
  EXPECT_FALSE(Prefs::HasKey(store, "a"));
  EXPECT_TRUE(Prefs::HasKey(store, "b"));
  Prefs::Save(store);
  // Checked before DeleteAll, which changes the store again.
  EXPECT_FALSE(store.HasPendingChanges());
  Prefs::DeleteAll(store);
  EXPECT_FALSE(Prefs::HasKey(store, "b"));
}

struct BadEntry {
  const char* name;
  std::string raw;  // as it stands in the store
};

// Entries that no write of the facade makes: the getter's default and one line naming the
// key, and the entry stays until the game overwrites it.
TEST_F(EncryptedPlayerPrefsTest, UnreadableEntriesGiveTheDefaultAndOneErrorNamingTheKey) {
  // The first two cannot be deciphered at all. The last two decipher cleanly and fail as numbers:
  // 99999999999 is far above the int limit of 2147483647.
  const BadEntry cases[] = {
      {"group above 255", "999"},
      {"non-digit", "0a1"},
      {"not a number", cipher.Encipher("abc")},
      {"beyond 32 bits", cipher.Encipher("99999999999")},
  };
  const std::string storedKey = cipher.Encipher("stageNo");
  for (const BadEntry& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetText(storedKey, c.raw);
    // A new capture for each case, so the count of one error belongs to that case alone.
    log::Capture capture;
    EXPECT_EQ(Prefs::GetInt(store, "stageNo", 7), 7);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("\"stageNo\""), std::string::npos) << capture.Errors()[0];
    EXPECT_EQ(store.GetText(storedKey), c.raw);
  }
  // The other getters follow the same rule: the text getter fails on deciphering, the float getter
  // on the number, with one error each.
  log::Capture capture;
  store.SetText(storedKey, "999");
  EXPECT_EQ(Prefs::GetString(store, "stageNo", "d"), "d");
  store.SetText(storedKey, cipher.Encipher("abc"));
  EXPECT_EQ(Prefs::GetFloat(store, "stageNo", 7.0f), 7.0f);
  EXPECT_EQ(capture.Errors().size(), 2u);
  // A normal write replaces the unreadable entry, after which the key reads as usual.
  Prefs::SetInt(store, "stageNo", 5);
  EXPECT_EQ(Prefs::GetInt(store, "stageNo"), 5);
}

}  // namespace
}  // namespace rw::game
