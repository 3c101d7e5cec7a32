/*
 * Checks stages by playing them headless: the stored solution must clear the stage, also when
 * begun late if gimmicks move, and a plain drag from hand to goal should not. CheckStages reads
 * the stage list from the main scene and hands each file to CheckStage, which stops at the first
 * failed test and puts the verdict in one line. The main scene document is prepared once and
 * shared among the stages. The solution is played first, since the later tests only make sense for
 * a stage that it clears.
 */
#include "game/tools/stage_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <ostream>
#include <sstream>

#include "game/guidance/blink_object_controller.hpp"
#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/guidance/rotate_around_test.hpp"
#include "game/guidance/rotation_move.hpp"
#include "game/tools/stage_probe.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/json/json_document.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::game {

namespace {

namespace fs = std::filesystem;

// Time a stage gets after its script has ended to reach its result: the goal sequence sets
// the result in the frame of the release, so this is only slack.
constexpr double kAfterScriptSeconds = 5;
// A straight drag ends with a release in the goal, which clears in that frame or never.
constexpr double kAfterStraightDragSeconds = 0.5;
constexpr double kStartSeconds = StageSession::kStartSeconds;

// Searches depth first and returns the first match, or null. The pointer leads into the given
// document, which must outlive it, and the value may be something other than an array, so the
// caller has to check.
const nlohmann::json* FindStageArray(const nlohmann::json& node) {
  if (node.is_object()) {
    // Not value(): it throws when "type" holds something other than a text.
    const auto type = node.find("type");
    if (type != node.end() && *type == "GameManager" && node.contains("_stages"))
      return &node["_stages"];
    for (const auto& [key, child] : node.items())
      if (const nlohmann::json* found = FindStageArray(child)) return found;
  } else if (node.is_array()) {
    for (const auto& child : node)
      if (const nlohmann::json* found = FindStageArray(child)) return found;
  }
  return nullptr;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

// Start delays a timed stage's solution is played after, spread evenly over one cycle.
constexpr int kStartDelays = 12;

// Adds one period in seconds for each gimmick found on the object and, by recursion, on everything
// below it.
void CollectCycles(const SceneObject& object, std::vector<double>& cycles) {
  constexpr double frame = StageSession::kFrame;
  // Only moves that start by themselves and repeat have a cycle. It counts the way there and back,
  // with 1 s in place of a duration of zero or less: 1.5 s gives 3 s, plus one frame when isTurn
  // is set.
  if (const auto* m = object.GetComponent<PositionMoveGimmick>();
      m && m->isMoveFromStart && !m->_isOneMove)
    cycles.push_back(2.0 * (m->_moveDuration > 0 ? m->_moveDuration : 1) + (m->isTurn ? frame : 0));
  // Two turns and one extra frame: a duration of 2 s gives about 4.017 s.
  if (const auto* r = object.GetComponent<RotationMove>(); r && r->_isMoveFromStart)
    cycles.push_back(2.0 * (r->_duration > 0 ? r->_duration : 1) + frame);
  // Both halves of the blink take the duration plus a frame: 500 ms gives 2 * (0.5 + 1/60), about
  // 1.03 s. The floor of 1 ms keeps the period positive.
  if (const auto* b = object.GetComponent<BlinkObjectController>())
    cycles.push_back(2.0 * (std::max(1, b->_durationMilSec) / 1000.0 + frame));
  // Both kinds count as a fixed period of about 3.14 s, entered once even if an object has both.
  if (object.GetComponent<RotateAroundGimmick>() || object.GetComponent<RotateAroundTest>())
    cycles.push_back(std::numbers::pi);
  for (const ObjectRef& child : object.Children())
    if (const SceneObject* c = child.Get()) CollectCycles(*c, cycles);
}

}  // namespace

// The longest single cycle stands for the whole stage; cycles of 2 s and 3.14 s give 3.14 s, not a
// common multiple. No value means that nothing on the stage is timed, and CheckStage then skips
// the late starts.
std::optional<double> GimmickCycleSeconds(const SceneObject& stageRoot) {
  std::vector<double> cycles;
  CollectCycles(stageRoot, cycles);
  if (cycles.empty()) return std::nullopt;
  return *std::max_element(cycles.begin(), cycles.end());
}

// The solution lies beside its stage under the same name: dir/a.json is solved by dir/a.solution.
fs::path SolutionFileOf(const fs::path& stage) {
  fs::path solution = stage;
  solution.replace_extension(".solution");
  return solution;
}

// Callers must look at the error before the files, because a bad entry ends the reading with the
// earlier files still in the list.
StageList ReadStageList(const fs::path& mainScene) {
  StageList list;
  std::ifstream in(mainScene);
  if (!in) {
    list.error = mainScene.string() + ": cannot be read";
    return list;
  }
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  std::string error;
  // The result points into doc, so doc has to stay alive and unchanged through the loop below.
  const nlohmann::json* stages =
      ParseJson(text.str(), doc, error, {.comments = true}) ? FindStageArray(doc) : nullptr;
  if (!stages || !stages->is_array()) {
    list.error = mainScene.string() + ": no GameManager with a _stages list";
    return list;
  }
  for (const nlohmann::json& entry : *stages) {
    if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) {
      // Every earlier entry added one file, so the size is the bad entry's index, counted from 0.
      list.error = mainScene.string() + ": _stages entry " + std::to_string(list.files.size()) +
                   " is not {\"template\": FILE}";
      return list;
    }
    // Template paths are relative to the main scene's folder, not to the working directory.
    list.files.push_back(mainScene.parent_path() / entry["template"].get<std::string>());
  }
  if (list.files.empty()) list.error = mainScene.string() + ": the _stages list is empty";
  return list;
}

// A missing solution, a load error and a play that never starts are failures of the stage like any
// other, so one bad stage does not stop a run over the whole list.
StageCheck CheckStage(const ComponentRegistry& registry, const fs::path& mainScene,
                      const fs::path& assets, const fs::path& stage, int number,
                      const CheckRules& rules, std::shared_ptr<const nlohmann::json> mainDocument) {
  StageCheck check;
  check.number = number;
  check.file = stage;
  char head[64];
  std::snprintf(head, sizeof head, "stage %02d ", number);
  const std::string name = head + stage.filename().string() + ": ";
  // Builds the failure line and returns a copy of the result so far, so each test can leave with a
  // single return.
  auto fail = [&](const std::string& why) {
    check.line = name + "FAIL " + why;
    return check;
  };

  std::string error;
  std::optional<InputScript> solution = LoadInputScript(SolutionFileOf(stage), error);
  if (!solution) return fail("solution: " + error);

  StageSession::Options options;
  options.mainScene = mainScene;
  options.stage = stage;
  options.level = number;
  options.assets = assets;
  std::string mainError;
  // A caller checking many stages passes the document in; for a single stage it is built here.
  options.mainDocument =
      mainDocument ? std::move(mainDocument) : MainSceneWithoutStages(mainScene, mainError);
  if (!options.mainDocument) return fail("does not load: " + mainError);
  StageSession played(registry, options);
  if (!played.Error().empty()) return fail("does not load: " + played.Error());
  if (!played.RunUntilPlaying(kStartSeconds))
    return fail("play never began within " + Seconds(kStartSeconds));
  // Taken from the live stage once play has begun, as the gimmicks' settings are read from its
  // loaded components.
  const std::optional<double> cycle =
      played.StageRoot() ? GimmickCycleSeconds(*played.StageRoot()) : std::nullopt;
  // The script is passed as a copy, because the late starts below need the original again.
  const StageSession::PlayResult result = played.Play(*solution, kAfterScriptSeconds);
  const std::string solved = std::string(GameStatusName(result.status)) + " in " +
                             std::to_string(result.frames) + " frames (" + Seconds(result.seconds) +
                             ")";
  // This is tested before the status, so a script that broke off is reported with its own reason
  // and not merely as a stage left uncleared.
  if (!result.scriptError.empty()) return fail("solution stopped: " + result.scriptError);
  if (result.status != GameStatus::ResultSuccess)
    return fail("the solution does not clear it: " + solved);

  // A player starts when they like: on a timed stage the solution must clear it whenever in
  // the gimmicks' cycle it begins.
  std::string late;
  if (cycle) {
    const double period = cycle.value_or(0);
    std::vector<double> failing;
    std::string firstFailure;
    // Counting starts at 1 because the run above was the start without delay, which leaves 11
    // more.
    for (int k = 1; k < kStartDelays; ++k) {
      // Rounded to hundredths, so the reported delay is the one played: a period of 3.1416 s gives
      // 0.26 for k = 1 and 1.57 for k = 6.
      const double delay = std::round(period * k / kStartDelays * 100) / 100;
      // Each delay needs a new start of play, or it would be measured from wherever the last run
      // left the gimmicks.
      if (!played.Restart(kStartSeconds)) return fail("play never began again for a late start");
      InputScript delayed = *solution;
      ScriptCommand wait;
      wait.kind = ScriptCommand::Kind::Wait;
      wait.seconds = delay;
      // The wait goes in front of a copy, so delays do not pile up from one run to the next.
      delayed.commands.insert(delayed.commands.begin(), wait);
      const StageSession::PlayResult lateRun = played.Play(std::move(delayed), kAfterScriptSeconds);
      if (lateRun.status == GameStatus::ResultSuccess) continue;
      // The loop goes on after a failure, so the message can list every bad delay; only the first
      // one's reason is kept.
      failing.push_back(delay);
      if (firstFailure.empty())
        firstFailure =
            lateRun.scriptError.empty() ? GameStatusName(lateRun.status) : lateRun.scriptError;
    }
    if (!failing.empty())
      return fail("the solution does not clear it when started " + ListOfSeconds(failing) +
                  " late (" + firstFailure + "; the gimmicks' cycle is " + Seconds(period) + ")");
    // The count includes the undelayed start.
    late = "; clears it at " + std::to_string(kStartDelays) + " starts over its " +
           Seconds(period) + " cycle";
  }

  std::string straight = "straight drag not tried (tutorial)";
  // Stages 1 and 2 are tutorials, where a straight drag may be the intended solution, so the test
  // begins at 3.
  if (number >= 3) {
    // One game for every speed, the stage rebuilt between them.
    StageSession dragged(registry, options);
    if (!dragged.RunUntilPlaying(kStartSeconds))
      return fail("play never began for the straight drag");
    // Both positions are read once, before the first drag moves the hand, and serve all speeds
    // because a restart rebuilds the stage.
    const std::optional<Vec2> hand = dragged.HandPosition();
    const std::optional<Vec2> goal = dragged.GoalPosition();
    if (!hand || !goal) return fail("has no hand or no goal to drag between");
    std::vector<double> clearing;
    for (size_t i = 0; i < kStraightDragSeconds.size(); ++i) {
      const double seconds = kStraightDragSeconds[i];
      // The first speed uses the play just begun; each later one needs a restart, since the drag
      // before it has moved the hand.
      if (i > 0 && !dragged.Restart(kStartSeconds))
        return fail("play never began again for the straight drag");
      const StageSession::PlayResult drag = dragged.Play(
          DragScript("straight drag", *hand, {{*goal, seconds}}), kAfterStraightDragSeconds);
      if (drag.status != GameStatus::ResultSuccess) continue;
      clearing.push_back(seconds);
    }
    // All speeds are tried before judging, so the message names every one that clears the stage.
    const std::string at = ListOfSeconds(clearing);
    if (clearing.empty())
      straight = "no straight drag clears it";
    else if (rules.depthReportOnly)
      straight = "a straight drag clears it at " + at + " (reported only)";
    else
      return fail("a straight drag from the hand to the goal clears it at " + at + " (" + solved +
                  ")");
  }
  // Reached only when no test has returned early, including a straight drag that the rules merely
  // report.
  check.passed = true;
  check.line = name + "ok " + solved + late + "; " + straight;
  return check;
}

// Returns 0 only if every stage checked passes, and 1 for a failed stage, an unreadable list or a
// number outside it.
int CheckStages(const ComponentRegistry& registry, const fs::path& mainScene,
                const fs::path& assets, std::ostream& out, std::optional<int> only,
                const CheckRules& rules) {
  const StageList list = ReadStageList(mainScene);
  if (!list.error.empty()) {
    out << "check-stages: " << list.error << "\n";
    return 1;
  }
  // Stage numbers count from 1: with 20 files, 1 to 20 are accepted, and 0 and 21 are refused
  // before anything is played.
  if (only && (*only < 1 || *only > static_cast<int>(list.files.size()))) {
    out << "check-stages: the list has no stage " << *only << " (it holds " << list.files.size()
        << ")\n";
    return 1;
  }
  std::string mainError;
  // Prepared once before the loop, so the main scene is not read again for each stage.
  const std::shared_ptr<const nlohmann::json> mainDocument =
      MainSceneWithoutStages(mainScene, mainError);
  if (!mainDocument) {
    out << "check-stages: " << mainError << "\n";
    return 1;
  }
  std::vector<std::string> failed;
  size_t checked = 0;
  for (size_t i = 0; i < list.files.size(); ++i) {
    if (only && static_cast<int>(i) + 1 != *only) continue;
    // Counts only stages actually played, so a run limited to one stage reports 1, not the list's
    // length.
    ++checked;
    const StageCheck check = CheckStage(registry, mainScene, assets, list.files[i],
                                        static_cast<int>(i) + 1, rules, mainDocument);
    // Flushed after each stage, so that progress shows during a long run.
    out << check.line << "\n" << std::flush;
    if (!check.passed) failed.push_back(check.file.filename().string());
  }
  if (failed.empty()) {
    out << "check-stages: all " << checked << " stages pass\n";
    return 0;
  }
  out << "check-stages: " << failed.size() << " of " << checked << " stages fail:";
  for (const std::string& f : failed) out << " " << f;
  out << "\n";
  return 1;
}

}  // namespace rw::game
