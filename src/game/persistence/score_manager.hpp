#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/scene/component.hpp"

namespace rw {
class PreferenceStore;
}

namespace rw::game {

// The player's progress record, held in memory for the whole run. Load fills it from the
// enciphered preferences of the scene's PreferenceStore; Save writes it back under fixed keys
// and leaves flushing to the store's own end-of-frame schedule.
class ScoreManager : public ComponentOf<ScoreManager> {
 public:
  static constexpr std::string_view kTypeName = "ScoreManager";

  int TotalScore = 0;
  int StageScore = 0;  // held in memory only
  int StageLv = 1;
  int PlayedStageLv = 0;
  int InterstitialCount = 0;
  int RewardCount = 0;
  int Vibration = 1;
  int Sound = 1;

  // A first-run record: level 1, nothing played or counted, both switches on.
  void Initialize();
  // Sets the record's cipher key, then reads every stored property; a missing one reads 0.
  void Load();
  // Writes every stored property.
  void Save();
  // A store that could not be read at start and opened later holds the player's progress:
  // the record is loaded again from it (and reset as at start when it holds no level).
  void Update() override;

  // `value` + 1, or `value` itself at the largest int: a record edited to hold that keeps it
  // instead of wrapping round to a negative level or count.
  static int Raised(int value) {
    return value == std::numeric_limits<int>::max() ? value : value + 1;
  }

 private:
  PreferenceStore* Store();

  bool _storeMissingReported = false;
  uint64_t _loadedEntriesVersion = 0;
};

}  // namespace rw::game
