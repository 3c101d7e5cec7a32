// What one record save costs the frame that makes it, and what the cipher costs per text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/persistence/encrypted_player_prefs.hpp"
#include "game/persistence/encrypter.hpp"
#include "platform/store/preference_store.hpp"

namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ropewrap-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A store in a folder of its own, removed afterwards, with the cipher's key set.
struct BenchStore {
  explicit BenchStore(
      rw::PreferenceStore::Durability durability = rw::PreferenceStore::Durability::Synced)
      : store(dir.Path() / rw::PreferenceStore::kFileName, durability) {
    rw::game::EncryptedPlayerPrefs::SetKey("benchcipherkey16");
  }
  BenchDir dir;
  rw::PreferenceStore store;
};

// The progress record's seven enciphered integers, all set to `value` (the cipher's key set
// once before).
void SetRecord(rw::PreferenceStore& store, int value) {
  for (const char* key :
       {"stageNo", "playedStageNo", "bestScore", "intCnt", "rwdCnt", "Vibration", "Sound"})
    rw::game::EncryptedPlayerPrefs::SetInt(store, key, value);
}

// Seven enciphered integers and the transaction that writes them, as at a stage start.
void BM_RecordSaveCommit(benchmark::State& state) {
  BenchStore bench;
  rw::PreferenceStore& store = bench.store;
  int value = 0;
  for (auto _ : state) {
    SetRecord(store, ++value);
    benchmark::DoNotOptimize(store.Save());
  }
}
BENCHMARK(BM_RecordSaveCommit)->Unit(benchmark::kMillisecond);

// What the frame of a save pays on the main thread: the seven values set and handed to the
// writer at the end of the frame; the commit and its sync run on the writer's thread, waited
// for outside the timing. Beside BM_RecordSaveCommit, the same save written where it is made.
void BM_RecordSaveFrame(benchmark::State& state) {
  BenchStore bench;
  rw::PreferenceStore& store = bench.store;
  int value = 0;
  for (auto _ : state) {
    SetRecord(store, ++value);
    store.EndFrame();
    state.PauseTiming();
    store.WaitForWriter();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecordSaveFrame)->Unit(benchmark::kMicrosecond);

// A scratch store, as the stage tools use: the same commit without its sync.
void BM_RecordSaveCommitScratch(benchmark::State& state) {
  BenchStore bench(rw::PreferenceStore::Durability::Scratch);
  rw::PreferenceStore& store = bench.store;
  int value = 0;
  for (auto _ : state) {
    rw::game::EncryptedPlayerPrefs::SetInt(store, "stageNo", ++value);
    benchmark::DoNotOptimize(store.Save());
  }
}
BENCHMARK(BM_RecordSaveCommitScratch)->Unit(benchmark::kMillisecond);

void BM_EncipherAndDecrypt(benchmark::State& state) {
  const rw::game::Encrypter cipher("benchcipherkey16");
  for (auto _ : state) {
    std::string enciphered = cipher.Encipher("playedStageNo");
    benchmark::DoNotOptimize(cipher.Decrypt(enciphered));
  }
}
BENCHMARK(BM_EncipherAndDecrypt);

// Reading the whole record from memory, as Load does before the first frame.
void BM_RecordLoad(benchmark::State& state) {
  BenchStore bench;
  rw::PreferenceStore& store = bench.store;
  for (auto _ : state)
    for (const char* key :
         {"bestScore", "stageNo", "playedStageNo", "intCnt", "rwdCnt", "Vibration", "Sound"})
      benchmark::DoNotOptimize(rw::game::EncryptedPlayerPrefs::GetInt(store, key));
}
BENCHMARK(BM_RecordLoad);

}  // namespace
