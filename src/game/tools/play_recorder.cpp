/*
 * Watches the game status at the start of each frame and turns each stretch of play into one
 * script file. BeginFrame starts the input recorder when play begins and calls Finish when it
 * ends; EndFrame keeps the latest hand position and rope names for the closing note. EndNote and
 * ReadEndNote are a pair and must agree on the text format, since the replay tool parses what is
 * written here.
 */
#include "game/tools/play_recorder.hpp"

#include <cstdio>
#include <sstream>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "platform/file/file_io.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

namespace {
constexpr std::string_view kEndNote = "# ended: hand ";
}  // namespace

PlayRecorder::PlayRecorder(Scene& scene, FrameLoop& loop, const InputSystem& input,
                           const ScreenMapper& mapper, std::filesystem::path file)
    : scene_(scene), loop_(loop), recorder_(input, mapper), file_(std::move(file)) {}

PlayRecorder::~PlayRecorder() {
  // A window closed during play keeps what was played.
  if (recorder_.Recording()) Finish(GameStatus::PlayInGame);
}

void PlayRecorder::BeginFrame() {
  const GameManager* game = scene_.FindComponent<GameManager>();
  const GameStatus status = game ? game->GetGameStatus() : GameStatus::None;
  // Play that is still starting does not count, so the recording begins only once the stage has
  // finished its start.
  const bool playing = game && status == GameStatus::PlayInGame && !game->IsStartingGame();
  if (playing && !wasPlaying_) {
    Ref<StageManager> stage = game->CurrentStage();
    level_ = stage ? stage->NowStageLv() : 0;
    recorder_.Start();
    loop_.RestartFixedSteps();
  }
  if (!playing && wasPlaying_) Finish(status);
  wasPlaying_ = playing;
  // This runs after the start and stop above, so the first frame of play goes to a recorder
  // already started, and the frame that finds play over to one already stopped.
  recorder_.BeginFrame();
}

void PlayRecorder::EndFrame() {
  // Recording stops only in the next BeginFrame, so the frame in which the play ends still updates
  // the hand and the rope.
  if (!recorder_.Recording()) return;
  const GameManager* game = scene_.FindComponent<GameManager>();
  Ref<StageManager> stage = game ? game->CurrentStage() : Ref<StageManager>();
  const LineRenderingManager* line = stage ? stage->_lineRenderingManager.Get() : nullptr;
  const SceneObject* hand = line ? line->HandObject().Get() : nullptr;
  sawHand_ = hand != nullptr;
  // The older position stays in place here, but sawHand_ is false, so Finish leaves the note out.
  if (!hand) return;
  hand_ = hand->Position().XY();
  rope_.clear();
  for (const ObjectRef& point : line->PointTransforms())
    if (point) rope_.push_back(point->Name());
  // The hand closes the list after the points in their order; the replay compares names in order,
  // so this order matters.
  rope_.push_back(hand->Name());
}

std::string PlayRecorder::EndNote(Vec2 hand, const std::vector<std::string>& rope) {
  char position[64];
  // Four decimals are kept: a hand at (1.5, -2) with rope A, B gives "# ended: hand 1.5000
  // -2.0000; rope A, B".
  std::snprintf(position, sizeof position, "%.4f %.4f", hand.x, hand.y);
  std::string note = std::string(kEndNote) + position + "; rope ";
  for (size_t i = 0; i < rope.size(); ++i) note += (i ? ", " : "") + rope[i];
  return note;
}

bool PlayRecorder::ReadEndNote(const std::string& line, Vec2& hand,
                               std::vector<std::string>& rope) {
  if (!line.starts_with(kEndNote)) return false;
  std::istringstream in(line.substr(kEndNote.size()));
  std::string rest;
  if (!(in >> hand.x >> hand.y) || !std::getline(in, rest) || !rest.starts_with("; rope "))
    return false;
  rope.clear();
  // 7 is the length of "; rope ", so only the comma-separated names remain.
  std::istringstream names(rest.substr(7));
  for (std::string name; std::getline(names, name, ',');) {
    while (name.starts_with(' ')) name.erase(0, 1);
    if (!name.empty()) rope.push_back(name);
  }
  return true;
}

void PlayRecorder::Finish(GameStatus how) {
  recorder_.Stop();
  const bool cleared = how == GameStatus::ResultSuccess;
  // A later play that fails must not overwrite a recorded clear, while another clear may.
  if (keptAClear_ && !cleared) return;
  const std::vector<std::string> lines = recorder_.Lines();
  std::string script = "# Recorded with --record: level " + std::to_string(level_) + ", " +
                       (cleared ? "cleared" : "not cleared") +
                       "; played from the first frame of play.\n";
  for (const std::string& line : lines) script += line + "\n";
  if (sawHand_) script += EndNote(hand_, rope_) + "\n";
  std::string error;
  if (!file::Replace(file_, script, error)) {
    log::Error("record: " + error + "; " + file_.string() + " keeps the play written before");
    return;
  }
  // Set only after the write succeeded, so a clear that could not be written does not block the
  // plays after it.
  keptAClear_ = keptAClear_ || cleared;
  log::Info("record: wrote " + std::to_string(lines.size()) + " commands to " + file_.string() +
            (cleared ? " (the play cleared the stage)" : " (the play did not clear the stage)"));
}

}  // namespace rw::game
