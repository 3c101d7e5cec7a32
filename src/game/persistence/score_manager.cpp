/*
 * Moves the player's progress between the record's fields and the scene's preference store. Load
 * and Save have to agree on the key strings, since a renamed key would read as missing. Load notes
 * the store's entries version, and Update loads again whenever the store shows a different one.
 */
#include "game/persistence/score_manager.hpp"

#include "game/persistence/build_keys.hpp"
#include "game/persistence/encrypted_player_prefs.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/preference_store.hpp"

namespace rw::game {

void ScoreManager::Initialize() {
  TotalScore = 0;
  StageScore = 0;
  StageLv = 1;
  PlayedStageLv = 0;
  InterstitialCount = 0;
  RewardCount = 0;
  Vibration = 1;
  Sound = 1;
}

void ScoreManager::Load() {
  // Set before the first read, because the cipher is shared; Save sets none and writes with
  // whichever is current.
  EncryptedPlayerPrefs::SetKey(build_keys::CipherKey());
  PreferenceStore* store = Store();
  // Without a store the record reads as on a first run.
  if (store) _loadedEntriesVersion = store->EntriesVersion();
  auto read = [store](std::string_view key) {
    return store ? EncryptedPlayerPrefs::GetInt(*store, key) : 0;
  };
  TotalScore = read("bestScore");
  StageLv = read("stageNo");
  PlayedStageLv = read("playedStageNo");
  InterstitialCount = read("intCnt");
  RewardCount = read("rwdCnt");
  Vibration = read("Vibration");
  Sound = read("Sound");
}

void ScoreManager::Save() {
  PreferenceStore* store = Store();
  if (!store) return;
  EncryptedPlayerPrefs::SetInt(*store, "stageNo", StageLv);
  EncryptedPlayerPrefs::SetInt(*store, "playedStageNo", PlayedStageLv);
  EncryptedPlayerPrefs::SetInt(*store, "bestScore", TotalScore);
  EncryptedPlayerPrefs::SetInt(*store, "intCnt", InterstitialCount);
  EncryptedPlayerPrefs::SetInt(*store, "rwdCnt", RewardCount);
  EncryptedPlayerPrefs::SetInt(*store, "Vibration", Vibration);
  EncryptedPlayerPrefs::SetInt(*store, "Sound", Sound);
}

void ScoreManager::Update() {
  const PreferenceStore* store = GetScene().System<PreferenceStore>();
  // Looks the store up directly, so a scene without one is not reported from here. Load notes the
  // new version, which stops the reload from repeating on the next update.
  if (!store || store->EntriesVersion() == _loadedEntriesVersion) return;
  Load();
  // A missing level reads 0, which marks a store without a record. Initialize then restores level
  // 1 and turns on the switches that Load has just read as 0.
  if (StageLv <= 0) Initialize();
  log::Lifecycle("ScoreManager: the record is read again from the store that opened: level " +
                 std::to_string(StageLv));
}

PreferenceStore* ScoreManager::Store() {
  PreferenceStore* store = GetScene().System<PreferenceStore>();
  // Reported once per component, since Load and Save may both come here many times.
  if (!store && !_storeMissingReported) {
    log::Error(
        "ScoreManager: the scene has no preference store; progress is neither loaded "
        "nor saved");
    _storeMissingReported = true;
  }
  return store;
}

}  // namespace rw::game
