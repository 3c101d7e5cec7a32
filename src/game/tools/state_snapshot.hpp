#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/frame/frame_loop.hpp"

namespace rw {
class Scene;
}

namespace rw::game {

// What a player would see of the game now, as one JSON object that outside tools (scripts,
// the end-to-end tests, the web page) read by these keys:
//   GameStatus, record {stageNo, playedStageNo, bestScore, intCnt, rwdCnt, Vibration, Sound},
//   template (1-based number, "test" or null), nowStageLv, hudLevel, screens {title, stageList,
//   hud, debugPanel, successPanel, failPanel}, fadeAlpha, touchInput (the hand takes touches),
//   rope [point names], hand [x, y],
//   cameraSize, cameraPosition [x, y], viewInWindow [x, y, w, h] (the letterboxed view in
//   window points), buttons [{name, enabled, rect [x, y, w, h] in 540x960 view pixels}].
nlohmann::json StateSnapshot(const Scene& scene);
std::string StateSnapshotJson(const Scene& scene);

// Rewrites a file with the snapshot whenever it changes (at the end of a frame), through a
// temporary file so a reader never sees half of one.
class StateFileWriter : public FrameSystem {
 public:
  StateFileWriter(const Scene& scene, std::filesystem::path file);
  void EndFrame() override;
  void WriteNow();

 private:
  const Scene& scene_;
  std::filesystem::path file_;
  std::string last_;
  bool reportedError_ = false;
};

}  // namespace rw::game
