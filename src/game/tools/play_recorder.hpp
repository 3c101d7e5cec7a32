#pragma once

#include <filesystem>

#include "game/flow/game_status.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_recorder.hpp"

namespace rw {
class Scene;
}

namespace rw::game {

// `--record FILE`: records every play of a stage from its first frame of play (the stage has
// faded in and takes the finger) as an input script, the form of a stored solution. The file
// is written when the play ends; a play that cleared its stage is kept until another one
// clears, so playing on after a clear does not lose the recorded solution.
class PlayRecorder : public FrameSystem {
 public:
  PlayRecorder(Scene& scene, const InputSystem& input, const ScreenMapper& mapper,
               std::filesystem::path file);
  ~PlayRecorder() override;

  void BeginFrame() override;

 private:
  void Finish(GameStatus how);

  Scene& scene_;
  InputRecorder recorder_;
  std::filesystem::path file_;
  bool wasPlaying_ = false;
  bool keptAClear_ = false;
  int level_ = 0;
};

}  // namespace rw::game
