#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rw {
class ComponentRegistry;
class SceneObject;
}  // namespace rw

namespace rw::game {

// The stage templates the main scene's GameManager lists, in order, as files.
struct StageList {
  std::vector<std::filesystem::path> files;
  std::string error;  // empty when the list could be read
};
StageList ReadStageList(const std::filesystem::path& mainScene);

// What one stage's check found.
struct StageCheck {
  int number = 0;  // 1-based position in the stage list
  std::filesystem::path file;
  bool passed = false;
  std::string line;  // the stage's report line
};

struct CheckRules {
  // A straight drag that clears a stage is reported on its line but fails nothing.
  bool depthReportOnly = false;
};

// Plays every stage of the main scene headless, each in a fresh game: its stored solution
// (`stageNN.solution` beside it) must clear it, and from stage 3 on no straight drag from the
// hand to the goal with a release there may, at any pace of kStraightDragSeconds. Writes one
// line per stage and a summary to `out`; returns 0 when every stage passes, 1 otherwise. With
// `only` set, checks that stage of the list alone.
int CheckStages(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                const std::filesystem::path& assets, std::ostream& out,
                std::optional<int> only = std::nullopt, const CheckRules& rules = {});

// The check of one stage file as stage `number` of the list. `mainDocument`, when given, is
// the main scene as MainSceneWithoutStages read it (one read for every stage of a run).
StageCheck CheckStage(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                      const std::filesystem::path& assets, const std::filesystem::path& stage,
                      int number, const CheckRules& rules = {},
                      std::shared_ptr<const nlohmann::json> mainDocument = nullptr);

// The longest cycle of the gimmicks that move by themselves from the stage start (movers,
// swings, blinkers, orbits), in seconds; nullopt for a stage without one.
std::optional<double> GimmickCycleSeconds(const SceneObject& stageRoot);

// The solution file of a stage file: the same name with ".solution".
std::filesystem::path SolutionFileOf(const std::filesystem::path& stage);

}  // namespace rw::game
