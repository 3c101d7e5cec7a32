#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_script.hpp"
#include "platform/scene/math.hpp"

namespace rw {
class ComponentRegistry;
}

namespace rw::game {

class StageSession;

// How long the straight drag from the hand to the goal takes in each try, from a flick to a
// slow pull: a stage that one of them clears does not need its idea.
inline constexpr std::array<double, 9> kStraightDragSeconds{0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 6};

// Depth rule: from this stage on, a stage whose one-waypoint share is above the limit is too
// shallow.
inline constexpr int kDepthRuleFromStage = 5;
inline constexpr double kMaxOneWaypointShare = 0.10;

// "0.5, 4 s".
std::string ListOfSeconds(const std::vector<double>& seconds);

// One leg of a drag: the finger moves in a straight line to `to` in `seconds`.
struct DragLeg {
  Vec2 to;
  double seconds = 0;
};
// Down on `hand`, the legs one after the other, a short rest, the release where the last leg
// ended and a short wait for the result.
InputScript DragScript(std::string name, Vec2 hand, const std::vector<DragLeg>& legs);

// The families of paths the probe plays through a stage.
enum class ProbeFamily : uint8_t {
  Straight,      // the straight drag at every speed of kStraightDragSeconds
  OneWaypoint,   // hand, one point of a 12 x 20 grid over the hand's reach, goal
  TwoWaypoints,  // hand, two different points of a 6 x 10 grid, goal
};
// "straight", "one", "two".
const char* ProbeFamilyName(ProbeFamily family);
std::optional<ProbeFamily> ProbeFamilyFromName(std::string_view name);

// Where a stage's paths run: the hand's start, the goal, the rectangle the hand's centre can
// reach inside the edge walls, and how fast the finger moves there.
struct ProbeGeometry {
  Vec2 hand;
  Vec2 goal;
  Vec2 reachMin;
  Vec2 reachMax;
  double handSpeed = 2.5;  // world units a second; scaled with the camera's size
};
// Read from a session that has begun to play; nullopt with `error` set when the stage has no
// hand or no goal.
std::optional<ProbeGeometry> ProbeGeometryOf(const StageSession& session, std::string& error);

// Every path of `families`, in this order, as scripts.
std::vector<InputScript> ProbePaths(const ProbeGeometry& geometry,
                                    const std::vector<ProbeFamily>& families);
// How many paths a family holds.
size_t ProbeFamilySize(ProbeFamily family);

struct ProbeOptions {
  std::vector<ProbeFamily> families{ProbeFamily::Straight, ProbeFamily::OneWaypoint,
                                    ProbeFamily::TwoWaypoints};
  std::optional<int> only;  // one stage of the list (1-based)
  int jobs = 1;             // worker processes
  bool reportOnly = false;  // the depth rule is reported but does not fail the run
  // The command that starts one worker: the program and the options every worker shares
  // (scene, assets, data directory). The part and the families are added to it.
  std::vector<std::string> workerCommand;
};

// Plays every path of the families through every stage of the main scene, in `jobs` worker
// processes, and writes per stage the share of each family that clears. Returns 1 when a
// stage cannot be probed or (unless reportOnly) breaks the depth rule, else 0.
int ProbeStages(const std::filesystem::path& mainScene, std::ostream& out,
                const ProbeOptions& options);

// One worker: plays the paths whose index is `part` modulo `parts` through every stage (or
// `only`) and writes one line per stage to `out`: "stage I ok RESULTS" with one 1 (cleared) or
// 0 per path it played, or "stage I error WHY".
int ProbeWorker(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                const std::filesystem::path& assets, std::ostream& out, int part, int parts,
                const std::vector<ProbeFamily>& families, std::optional<int> only);

}  // namespace rw::game
