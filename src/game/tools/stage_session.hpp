#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game_status.hpp"
#include "platform/input/input_script.hpp"
#include "platform/scene/math.hpp"

namespace rw {
class ComponentRegistry;
class SceneObject;
}  // namespace rw

namespace rw::game {

// One stage file played headless inside the main scene as its only stage template, copied at
// the stage start as the game copies its templates: the real flow, screens and local services
// (instant, in lockstep), a scratch data directory, frames of 1/60 s. Used by the stage checker and
// the stage renderer, which need a fresh game per run.
class StageSession {
 public:
  struct Options {
    std::filesystem::path mainScene;  // the scene with the GameManager
    std::filesystem::path stage;      // the stage file played as the one template
    int level = 3;                    // the stored level the run starts at
    bool drawsFrames = false;         // software renderer (for pictures) instead of none
    std::filesystem::path assets;     // images and fonts for the renderer
    // The main scene as MainSceneWithoutStages read it, shared by the sessions of one tool
    // run so that it is read and parsed once; when null, each session reads `mainScene`.
    std::shared_ptr<const nlohmann::json> mainDocument;
  };
  struct PlayResult {
    GameStatus status = GameStatus::None;  // where the stage ended up
    long frames = 0;                       // frames from the first frame of play
    double seconds = 0;                    // game time from the first frame of play
    std::string scriptError;               // "FILE:LINE: ..." when the script stopped itself
  };
  static constexpr float kFrame = 1.0f / 60;
  // No play runs longer, whatever its script waits for.
  static constexpr double kMaxPlaySeconds = 300;
  // A stage that has not faded in by then is broken.
  static constexpr double kStartSeconds = 60;

  StageSession(const ComponentRegistry& registry, const Options& options);
  ~StageSession();
  StageSession(const StageSession&) = delete;
  StageSession& operator=(const StageSession&) = delete;

  // Empty when the main scene and the stage loaded; else the loader's one line.
  const std::string& Error() const { return error_; }

  // Frames until the stage has faded in and the finger drags the hand; false on timeout.
  bool RunUntilPlaying(double seconds);
  // Builds the stage again from its template, as the game does on an author's rebuild (no
  // interstitial before it), and runs until it plays; false when it never plays. A held touch
  // is let go first. Cheaper than a fresh session; the timed gimmicks start afresh.
  bool Restart(double seconds);
  // Plays `script` from the next frame until the stage is cleared or failed, or until
  // `extraSeconds` have passed after the script's end.
  PlayResult Play(InputScript script, double extraSeconds);
  // Plays a recorded play (`--record`) as it was recorded: its fixed physics steps start
  // afresh at its first frame, as the recorder started them, and the play ends with the
  // recording.
  PlayResult Replay(InputScript recording);
  // Draws the next frame and saves it; false with `error` set when it could not be saved.
  bool SaveFrame(const std::filesystem::path& file, std::string& error);

  GameStatus Status() const;
  // The root of the stage now played; null before the first stage start. Valid until the next
  // frame is stepped.
  const SceneObject* StageRoot() const;
  // World positions of the dragged hand and the goal of the stage now played.
  std::optional<Vec2> HandPosition() const;
  std::optional<Vec2> GoalPosition() const;
  // The names of the rope's points from the start point to the dragged hand; empty before
  // the first stage start.
  std::vector<std::string> RopeNames() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
  std::string error_;
};

// The main scene with the GameManager's stage list emptied, so that one stage is played
// alone and a broken stage file elsewhere in the list cannot stop it from loading. Null with
// `error` set when the file cannot be read or holds no GameManager.
std::shared_ptr<const nlohmann::json> MainSceneWithoutStages(const std::filesystem::path& mainScene,
                                                             std::string& error);

}  // namespace rw::game
