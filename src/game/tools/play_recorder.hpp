#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/game_status.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_recorder.hpp"

namespace rw {
class Scene;
}

namespace rw::game {

// `--record FILE`: records every play of a stage from its first frame of play (the stage has
// faded in and takes the finger) as an input script, the form of a stored solution, one
// command per frame, and notes at its end where the hand and the rope were when the play
// ended (`--replay` compares a headless replay with it). The file is written when the play
// ends; a play that cleared its stage is kept until another one clears, so playing on after
// a clear does not lose the recorded solution. The window runs at a fixed step meanwhile
// (GameRun), the step a headless replay runs at, and each play starts the fixed physics
// steps afresh, as the replay does (StageSession::Replay).
class PlayRecorder : public FrameSystem {
 public:
  // The window's frame step while it records: the step of the headless stage session.
  static constexpr float kFrameStep = 1.0f / 60;

  PlayRecorder(Scene& scene, FrameLoop& loop, const InputSystem& input, const ScreenMapper& mapper,
               std::filesystem::path file);
  ~PlayRecorder() override;

  void BeginFrame() override;
  void EndFrame() override;

  // The end note's line: "# ended: hand X Y; rope NAME, NAME, ...".
  static std::string EndNote(Vec2 hand, const std::vector<std::string>& rope);
  // Reads an end note back; false when `line` is none.
  static bool ReadEndNote(const std::string& line, Vec2& hand, std::vector<std::string>& rope);

 private:
  void Finish(GameStatus how);

  Scene& scene_;
  FrameLoop& loop_;
  InputRecorder recorder_;
  std::filesystem::path file_;
  bool wasPlaying_ = false;
  bool keptAClear_ = false;
  int level_ = 0;
  // Where the hand and the rope were after the last frame played.
  bool sawHand_ = false;
  Vec2 hand_;
  std::vector<std::string> rope_;
};

}  // namespace rw::game
