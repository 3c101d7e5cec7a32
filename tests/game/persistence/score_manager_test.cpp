/*
 * Drives the record through a real preference store in a temporary directory, from the load at
 * start-up to the frame step that writes changes out. The fixture joins scene, frame loop and
 * store. Open replaces the store as a restart would, but the score component lives on, so StartUp
 * has to run again before its values say anything about what was stored. Store and Stored reach
 * the entries without going through the component, which keeps a fault in Load from hiding one in
 * Save.
 */
#include "game/persistence/score_manager.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/persistence/build_keys.hpp"
#include "game/persistence/encrypted_player_prefs.hpp"
#include "game/persistence/encrypter.hpp"
#include "game/registry.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/preference_store.hpp"
#include "support/temp_dir.hpp"

namespace rw::game {
namespace {

using Prefs = EncryptedPlayerPrefs;

constexpr std::array<const char*, 7> kStoredKeys = {
    "stageNo", "playedStageNo", "bestScore", "intCnt", "rwdCnt", "Vibration", "Sound"};

// A main scene with the record and the store, as the game runs them.
class ScoreManagerTest : public ::testing::Test {
 protected:
  ScoreManagerTest() { Open(); }
  // The store is declared after the loop and so is destroyed before it; taking it out first keeps
  // the loop from holding a system that is gone.
  ~ScoreManagerTest() override { loop.RemoveSystem(*store); }

  void Open() {
    if (store) loop.RemoveSystem(*store);
    // Without this reset, make_unique would build the new store while the old one still had the
    // same file open, because the assignment destroys the old one last.
    store.reset();
    store = std::make_unique<PreferenceStore>(dir / PreferenceStore::kFileName);
    scene.SetSystem<PreferenceStore>(store.get());
    loop.AddSystem(*store);
  }
  // What the game does before its first frame.
  void StartUp() {
    score.Load();
    if (score.StageLv <= 0) score.Initialize();
  }
  // Entries as the record's cipher writes them, for a store prepared by hand.
  void Store(const char* key, const std::string& value) {
    // Key and value are both enciphered, so an entry written with a plain key would not be found
    // by Load.
    const Encrypter cipher(build_keys::CipherKey());
    store->SetText(cipher.Encipher(key), cipher.Encipher(value));
  }
  // The stored properties in the order of their load.
  std::vector<int> Loaded() const {
    // The total score comes first here, unlike in kStoredKeys: {0, 1, 0, 0, 0, 1, 1} means score
    // 0, level 1, and both switches on.
    return {score.TotalScore,  score.StageLv,   score.PlayedStageLv, score.InterstitialCount,
            score.RewardCount, score.Vibration, score.Sound};
  }
  std::optional<int> Stored(const char* key) {
    // Asking for the key first tells a missing entry from a stored 0.
    if (!Prefs::HasKey(*store, key)) return std::nullopt;
    return Prefs::GetInt(*store, key);
  }

  test::TempDir dir;
  Scene scene;
  FrameLoop loop{scene};
  std::unique_ptr<PreferenceStore> store;
  ScoreManager& score = scene.CreateObject("GameManager").Get()->AddComponent<ScoreManager>();
};

TEST_F(ScoreManagerTest, FirstRunStartsAtLevelOneAndStoresAtTheFirstStageStart) {
  StartUp();
  EXPECT_EQ(Loaded(), (std::vector<int>{0, 1, 0, 0, 0, 1, 1}));
  EXPECT_FALSE(store->HasPendingChanges()) << "nothing is stored before the first Save";

  // The first stage start.
  score.PlayedStageLv = score.StageLv;
  score.Save();
  EXPECT_EQ(Stored("stageNo"), 1);
  EXPECT_EQ(Stored("playedStageNo"), 1);
  // Tests that the entry exists, not its value: a stored 0 passes.
  for (const char* key : kStoredKeys) EXPECT_TRUE(Stored(key)) << key;
}

// The store was out of reach at start (here a folder in its place), so the run began as a
// first run; once the store opens, the record follows the stored level instead of lowering it.
TEST_F(ScoreManagerTest, AStoreThatOpensLateBringsTheStoredLevelBack) {
  score.StageLv = 5;
  score.Save();
  loop.Step(1.0f / 60);
  loop.RemoveSystem(*store);
  store.reset();
  const auto file = dir / PreferenceStore::kFileName;
  std::filesystem::rename(file, dir / "kept.sqlite");
  // A directory at the file's path keeps the store from opening, while the renamed file keeps
  // level 5 for later.
  std::filesystem::create_directory(file);
  log::Capture capture;
  Open();
  store->SetRetrySeconds(0);
  StartUp();
  // The component still held 5 from before the reopening, so 1 shows that the failed load replaced
  // it and Initialize ran.
  EXPECT_EQ(score.StageLv, 1);
  score.PlayedStageLv = 1;
  score.Save();
  loop.Step(1.0f / 60);

  // The directory has to go first, as a file cannot be renamed onto a directory. The Save of level
  // 1 made meanwhile must not replace the stored 5.
  std::filesystem::remove(file);
  std::filesystem::rename(dir / "kept.sqlite", file);
  loop.Step(1.0f / 60);
  loop.Step(1.0f / 60);
  EXPECT_EQ(score.StageLv, 5);
  score.Save();
  loop.Step(1.0f / 60);
  EXPECT_EQ(Stored("stageNo"), 5);
  EXPECT_TRUE(capture.Contains("the record is read again from the store that opened: level 5"));
}

TEST_F(ScoreManagerTest, SaveLeavesWritingToTheStoresFrameSchedule) {
  StartUp();
  score.Save();
  EXPECT_TRUE(store->HasPendingChanges());
  loop.Step(1.0f / 60);
  // Waiting here keeps the check below from depending on how fast the writer is.
  store->WaitForWriter();
  EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(ScoreManagerTest, LoadReadsEveryStoredPropertyFromItsOwnKey) {
  score.StageScore = 9;
  // Seven different values, so that two swapped keys would show. Level 12 is above zero, which
  // keeps StartUp from calling Initialize over them.
  Store("bestScore", "11");
  Store("stageNo", "12");
  Store("playedStageNo", "13");
  Store("intCnt", "14");
  Store("rwdCnt", "15");
  Store("Vibration", "16");
  Store("Sound", "17");
  StartUp();
  EXPECT_EQ(Loaded(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(score.StageScore, 9) << "not a stored property";

  score.StageLv = 20;
  score.RewardCount = 21;
  score.Save();
  EXPECT_EQ(Stored("stageNo"), 20);
  EXPECT_EQ(Stored("rwdCnt"), 21);
  EXPECT_EQ(Stored("bestScore"), 11);
}

TEST_F(ScoreManagerTest, ALevelMissingOrBelowOneResetsTheWholeRecord) {
  for (std::optional<std::string> level :
       {std::optional<std::string>(), std::optional<std::string>("0"),
        std::optional<std::string>("-3")}) {
    SCOPED_TRACE(level.value_or("none"));
    store->DeleteAll();
    // A valid entry beside the bad level: the reset has to clear it too, and the next Save has to
    // overwrite the stored 5 with 0.
    Store("rwdCnt", "5");
    if (level) Store("stageNo", *level);
    StartUp();
    EXPECT_EQ(score.StageLv, 1);
    EXPECT_EQ(score.RewardCount, 0);
    score.Save();
    EXPECT_EQ(Stored("rwdCnt"), 0);
  }
}

TEST_F(ScoreManagerTest, SwitchesMissingFromAStoredRecordLoadAsOff) {
  // Level 4 keeps Initialize from running, so the switches do not get the 1 that a first run gives
  // them.
  Store("stageNo", "4");
  StartUp();
  EXPECT_EQ(score.StageLv, 4);
  EXPECT_EQ(score.Vibration, 0);
  EXPECT_EQ(score.Sound, 0);
}

TEST_F(ScoreManagerTest, ALevelChangedWithoutSaveIsNotStored) {
  StartUp();
  score.StageLv = 3;
  score.Save();
  score.StageLv = 12;  // a debug jump, then quit
  loop.Step(1.0f / 60);
  Open();
  StartUp();
  EXPECT_EQ(score.StageLv, 3);
}

TEST_F(ScoreManagerTest, AnUnreadableLevelStartsTheGameAfresh) {
  Store("rwdCnt", "5");
  // The key is enciphered as usual but the value is written raw: 999 is more than a byte can hold,
  // so decrypting it fails.
  store->SetText(Encrypter(build_keys::CipherKey()).Encipher("stageNo"), "999");
  log::Capture capture;
  StartUp();
  EXPECT_EQ(score.StageLv, 1);
  EXPECT_EQ(score.RewardCount, 0);
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("\"stageNo\""), std::string::npos);
  score.Save();
  EXPECT_EQ(Stored("stageNo"), 1);
}

TEST(ScoreManagerWithoutStore, ReadsAsAFirstRunAndSaysSoOnce) {
  Scene scene;
  auto& score = scene.CreateObject("GameManager").Get()->AddComponent<ScoreManager>();
  log::Capture capture;
  score.Load();
  if (score.StageLv <= 0) score.Initialize();
  score.Save();
  EXPECT_EQ(score.StageLv, 1);
  // Load and Save both run without a store, yet the two together may log just one error.
  EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST(ScoreManagerRegistry, TheMainSceneFileMayNameIt) {
  ComponentRegistry registry;
  RegisterGameComponents(registry);
  const auto component = registry.Create("ScoreManager");
  ASSERT_TRUE(component);
  EXPECT_EQ(component->TypeName(), "ScoreManager");
}

}  // namespace
}  // namespace rw::game
