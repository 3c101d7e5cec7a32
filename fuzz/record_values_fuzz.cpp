// A stored record as an edited save might hold it: the seven stored values, then the flow's
// operations that read and raise them (next stage, a rewarded ad, a replay with its ad gate,
// a stage from the list, a debug jump), on the real main scene.
#include <cstring>
#include <limits>

#include "fuzz_support.hpp"
#include "game/persistence/build_keys.hpp"
#include "game/persistence/encrypted_player_prefs.hpp"
#include "support/game_fixture.hpp"

namespace {

using rw::game::EncryptedPlayerPrefs;

constexpr const char* kKeys[] = {"bestScore", "stageNo",   "playedStageNo", "intCnt",
                                 "rwdCnt",    "Vibration", "Sound"};
constexpr size_t kValueBytes = sizeof kKeys / sizeof kKeys[0] * sizeof(int32_t);
constexpr size_t kMaxOperations = 6;

int32_t ValueAt(const uint8_t* data, size_t index) {
  int32_t v;
  std::memcpy(&v, data + index * sizeof v, sizeof v);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kValueBytes) return 0;
  rw::test::GameFixture f(rw::test::InstantServices(), [&](rw::test::GameFixture& g) {
    EncryptedPlayerPrefs::SetKey(rw::game::build_keys::CipherKey());
    for (size_t i = 0; i < std::size(kKeys); ++i)
      EncryptedPlayerPrefs::SetInt(*g.store, kKeys[i], ValueAt(data, i));
  });
  if (!f.Ok() || !f.StartFromTitle()) return 0;
  for (size_t at = kValueBytes; at < size && at < kValueBytes + kMaxOperations; ++at) {
    rw::game::StageManager* stage = f.game->CurrentStage().Get();
    if (!stage) break;
    switch (data[at] % 5) {
      case 0:
        stage->NextStage(false);
        break;
      case 1:
        f.scene->Tasks().Start(f.game->DispRewardAds(), {}, "fuzz");
        break;
      case 2:
        stage->ReplayStage();
        break;
      case 3:
        f.scene->Tasks().Start(f.game->SelectStage(data[at] / 5), {}, "fuzz");
        break;
      case 4:
        // Wraps as the unsigned difference: any level at all.
        f.game->DebugGotoStage(
            static_cast<int32_t>(static_cast<uint32_t>(ValueAt(data, 1)) - data[at]));
        break;
    }
    f.Step();
    if (!f.RunUntilPlaying(10)) break;
  }
  return 0;
}
