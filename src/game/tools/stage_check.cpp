#include "game/tools/stage_check.hpp"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "game/tools/stage_probe.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/json/json_document.hpp"

namespace rw::game {

namespace {

namespace fs = std::filesystem;

// Time a stage gets after its script has ended to reach its result: the goal sequence sets
// the result in the frame of the release, so this is only slack.
constexpr double kAfterScriptSeconds = 5;
// A straight drag ends with a release in the goal, which clears in that frame or never.
constexpr double kAfterStraightDragSeconds = 0.5;
constexpr double kStartSeconds = StageSession::kStartSeconds;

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

}  // namespace

fs::path SolutionFileOf(const fs::path& stage) {
  fs::path solution = stage;
  solution.replace_extension(".solution");
  return solution;
}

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
  const nlohmann::json* stages =
      ParseJson(text.str(), doc, error, {.comments = true}) ? FindStageArray(doc) : nullptr;
  if (!stages || !stages->is_array()) {
    list.error = mainScene.string() + ": no GameManager with a _stages list";
    return list;
  }
  for (const nlohmann::json& entry : *stages) {
    if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) {
      list.error = mainScene.string() + ": _stages entry " + std::to_string(list.files.size()) +
                   " is not {\"template\": FILE}";
      return list;
    }
    list.files.push_back(mainScene.parent_path() / entry["template"].get<std::string>());
  }
  if (list.files.empty()) list.error = mainScene.string() + ": the _stages list is empty";
  return list;
}

StageCheck CheckStage(const ComponentRegistry& registry, const fs::path& mainScene,
                      const fs::path& assets, const fs::path& stage, int number,
                      const CheckRules& rules) {
  StageCheck check;
  check.number = number;
  check.file = stage;
  char head[64];
  std::snprintf(head, sizeof head, "stage %02d ", number);
  const std::string name = head + stage.filename().string() + ": ";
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
  StageSession played(registry, options);
  if (!played.Error().empty()) return fail("does not load: " + played.Error());
  if (!played.RunUntilPlaying(kStartSeconds))
    return fail("play never began within " + Seconds(kStartSeconds));
  const StageSession::PlayResult result = played.Play(std::move(*solution), kAfterScriptSeconds);
  const std::string solved = std::string(GameStatusName(result.status)) + " in " +
                             std::to_string(result.frames) + " frames (" + Seconds(result.seconds) +
                             ")";
  if (!result.scriptError.empty()) return fail("solution stopped: " + result.scriptError);
  if (result.status != GameStatus::ResultSuccess)
    return fail("the solution does not clear it: " + solved);

  std::string straight = "straight drag not tried (tutorial)";
  if (number >= 3) {
    // One game for every speed, the stage rebuilt between them.
    StageSession dragged(registry, options);
    if (!dragged.RunUntilPlaying(kStartSeconds))
      return fail("play never began for the straight drag");
    const std::optional<Vec2> hand = dragged.HandPosition();
    const std::optional<Vec2> goal = dragged.GoalPosition();
    if (!hand || !goal) return fail("has no hand or no goal to drag between");
    std::vector<double> clearing;
    for (size_t i = 0; i < kStraightDragSeconds.size(); ++i) {
      const double seconds = kStraightDragSeconds[i];
      if (i > 0 && !dragged.Restart(kStartSeconds))
        return fail("play never began again for the straight drag");
      const StageSession::PlayResult drag = dragged.Play(
          DragScript("straight drag", *hand, {{*goal, seconds}}), kAfterStraightDragSeconds);
      if (drag.status != GameStatus::ResultSuccess) continue;
      clearing.push_back(seconds);
    }
    const std::string at = ListOfSeconds(clearing);
    if (clearing.empty())
      straight = "no straight drag clears it";
    else if (rules.depthReportOnly)
      straight = "a straight drag clears it at " + at + " (reported only)";
    else
      return fail("a straight drag from the hand to the goal clears it at " + at + " (" + solved +
                  ")");
  }
  check.passed = true;
  check.line = name + "ok " + solved + "; " + straight;
  return check;
}

int CheckStages(const ComponentRegistry& registry, const fs::path& mainScene,
                const fs::path& assets, std::ostream& out, std::optional<int> only,
                const CheckRules& rules) {
  const StageList list = ReadStageList(mainScene);
  if (!list.error.empty()) {
    out << "check-stages: " << list.error << "\n";
    return 1;
  }
  if (only && (*only < 1 || *only > static_cast<int>(list.files.size()))) {
    out << "check-stages: the list has no stage " << *only << " (it holds " << list.files.size()
        << ")\n";
    return 1;
  }
  std::vector<std::string> failed;
  size_t checked = 0;
  for (size_t i = 0; i < list.files.size(); ++i) {
    if (only && static_cast<int>(i) + 1 != *only) continue;
    ++checked;
    const StageCheck check =
        CheckStage(registry, mainScene, assets, list.files[i], static_cast<int>(i) + 1, rules);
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
