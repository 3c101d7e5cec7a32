/*
 * Replays a recording in a headless session and reports whether it ends as the recording did. The
 * file is read twice: once as an input script, and once line by line for the level and the end
 * note. The level must be known before the session is built, and the session must reach play
 * before the script runs. Each failure on the way writes its reason and returns 1, so only a full
 * match returns 0.
 */
#include "game/tools/play_replay.hpp"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "game/tools/play_recorder.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/input/input_script.hpp"

namespace rw::game {

namespace {

// The comparison is exact, so changing either step alone stops the build instead of making replays
// drift.
static_assert(PlayRecorder::kFrameStep == StageSession::kFrame,
              "a recording replays frame for frame only at the step it was made at");

std::string Point(Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.4f, %.4f)", p.x, p.y);
  return text;
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

}  // namespace

int ReplayRecording(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                    const std::filesystem::path& assets, const std::filesystem::path& stage,
                    std::optional<int> level, const std::filesystem::path& recording,
                    std::ostream& out) {
  const std::string name = "replay " + recording.string() + ": ";
  std::string error;
  std::optional<InputScript> script = LoadInputScript(recording, error);
  if (!script) {
    out << name << error << "\n";
    return 1;
  }
  // The header names the level ("# Recorded with --record: level N, ..."), the end note the
  // hand and the rope as the play ended.
  std::optional<int> recordedLevel;
  bool noted = false;
  Vec2 recordedHand;
  std::vector<std::string> recordedRope;
  std::ifstream in(recording);
  for (std::string line; std::getline(in, line);) {
    int n = 0;
    // A result of 1 means the number was read; a line without the header leaves the level as it
    // was.
    if (std::sscanf(line.c_str(), "# Recorded with --record: level %d", &n) == 1) recordedLevel = n;
    // ReadEndNote stands left of the || so that it runs on every line, even after a note was
    // found; with several notes the last one counts.
    noted = PlayRecorder::ReadEndNote(line, recordedHand, recordedRope) || noted;
  }

  StageSession::Options options;
  options.mainScene = mainScene;
  options.stage = stage;
  // The caller's level wins, then the recording's, then the session's default: level 7 given
  // against a header naming 3 plays 7.
  options.level = level ? *level : recordedLevel ? *recordedLevel : options.level;
  options.assets = assets;
  StageSession session(registry, options);
  if (!session.Error().empty()) {
    out << name << "the stage does not load: " << session.Error() << "\n";
    return 1;
  }
  if (!session.RunUntilPlaying(StageSession::kStartSeconds)) {
    out << name << "play never began\n";
    return 1;
  }
  // The script is handed over here and must not be used afterwards.
  const StageSession::PlayResult played = session.Replay(std::move(*script));
  if (!played.scriptError.empty()) {
    out << name << "the recording stopped: " << played.scriptError << "\n";
    return 1;
  }
  const std::optional<Vec2> hand = session.HandPosition();
  const std::vector<std::string> rope = session.RopeNames();
  const std::string ended = "ends " + std::string(GameStatusName(played.status)) + " after " +
                            std::to_string(played.frames) + " frames with the hand at " +
                            (hand ? Point(*hand) : "(none)") + ", rope " + Names(rope);
  // Without a note nothing can be compared, so the run counts as failed even though the replay
  // itself completed.
  if (!noted) {
    out << name << ended << "; the recording has no end note to compare with\n";
    return 1;
  }
  // -1 stands for a missing hand and is only printed; the test below checks the hand itself first.
  const float apart = hand ? Distance(*hand, recordedHand) : -1;
  // The rope must match name for name in the same order, while the hand has some room: 0.005 apart
  // passes, 0.02 fails.
  if (!hand || apart > kReplayTolerance || rope != recordedRope) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.4f", apart);
    out << name << ended << "; recorded: the hand at " << Point(recordedHand) << " (" << distance
        << " apart), rope " << Names(recordedRope) << "\n";
    return 1;
  }
  out << name << ended << ", as recorded\n";
  return 0;
}

}  // namespace rw::game
