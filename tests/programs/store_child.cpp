// Child process of the save tests: runs the progress record on the store of a data directory.
//   ropewrap_store_child DIR save N  sets every stored property to N, saves and quits at once
//   ropewrap_store_child DIR read    prints "record" and the seven stored properties
//   ropewrap_store_child DIR loop    each frame raises every stored property by one and saves;
//                                    prints "ready" after the first frame; runs until killed
#include <cstdio>
#include <string>

#include "game/persistence/score_manager.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/preference_store.hpp"

namespace {

void SetAll(rw::game::ScoreManager& score, int value) {
  score.StageLv = score.PlayedStageLv = score.TotalScore = score.InterstitialCount =
      score.RewardCount = score.Vibration = score.Sound = value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR save N | read | loop\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[2];
  rw::PreferenceStore store(std::filesystem::path(argv[1]) / rw::PreferenceStore::kFileName);
  rw::Scene scene;
  rw::FrameLoop loop(scene);
  scene.SetSystem<rw::PreferenceStore>(&store);
  loop.AddSystem(store);
  auto& score = scene.CreateObject("GameManager").Get()->AddComponent<rw::game::ScoreManager>();
  score.Load();

  if (mode == "save" && argc == 4) {
    SetAll(score, std::stoi(argv[3]));
    score.Save();
    return 0;
  }
  if (mode == "read") {
    std::printf("record %d %d %d %d %d %d %d\n", score.StageLv, score.PlayedStageLv,
                score.TotalScore, score.InterstitialCount, score.RewardCount, score.Vibration,
                score.Sound);
    return 0;
  }
  if (mode == "loop") {
    for (bool first = true;; first = false) {
      SetAll(score, score.StageLv + 1);
      score.Save();
      loop.Step(1.0f / 60);
      if (first) {
        store.WaitForWriter();  // ready once the first save is on the disk
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  }
  std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], mode.c_str());
  return 2;
}
