#include "game/tools/play_recorder.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "platform/file/file_io.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

PlayRecorder::PlayRecorder(Scene& scene, const InputSystem& input, const ScreenMapper& mapper,
                           std::filesystem::path file)
    : scene_(scene), recorder_(scene, input, mapper), file_(std::move(file)) {}

PlayRecorder::~PlayRecorder() {
  // A window closed during play keeps what was played.
  if (recorder_.Recording()) Finish(GameStatus::PlayInGame);
}

void PlayRecorder::BeginFrame() {
  const GameManager* game = scene_.FindComponent<GameManager>();
  const GameStatus status = game ? game->GetGameStatus() : GameStatus::None;
  const bool playing = game && status == GameStatus::PlayInGame && !game->IsStartingGame();
  if (playing && !wasPlaying_) {
    Ref<StageManager> stage = game->CurrentStage();
    level_ = stage ? stage->NowStageLv() : 0;
    recorder_.Start();
  }
  if (!playing && wasPlaying_) Finish(status);
  wasPlaying_ = playing;
  recorder_.BeginFrame();
}

void PlayRecorder::Finish(GameStatus how) {
  recorder_.Stop();
  const bool cleared = how == GameStatus::ResultSuccess;
  if (keptAClear_ && !cleared) return;
  const std::vector<std::string> lines = recorder_.Lines();
  std::string script = "# Recorded with --record: level " + std::to_string(level_) + ", " +
                       (cleared ? "cleared" : "not cleared") +
                       "; played from the first frame of play.\n";
  for (const std::string& line : lines) script += line + "\n";
  std::string error;
  if (!file::Replace(file_, script, error)) {
    log::Error("record: " + error + "; " + file_.string() + " keeps the play written before");
    return;
  }
  keptAClear_ = keptAClear_ || cleared;
  log::Info("record: wrote " + std::to_string(lines.size()) + " commands to " + file_.string() +
            (cleared ? " (the play cleared the stage)" : " (the play did not clear the stage)"));
}

}  // namespace rw::game
