/*
 * Measures how easily simple drags clear the stages by playing a fixed set of scripted paths and
 * counting the successes. ProbeStages starts the workers, reads their text lines through pipes,
 * and turns the digits into shares and a verdict; ProbeWorker loads a stage, derives its geometry,
 * builds the scripts and plays its part of them. The parent builds no paths itself: it finds the
 * family of a digit from the digit's position. Both sides must therefore agree on the family
 * order, the family sizes and kProbeBlock, or results are credited to the wrong paths.
 */
#include "game/tools/stage_probe.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>

#include "game/tools/stage_check.hpp"
#include "game/tools/stage_session.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene_object.hpp"

#if !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare this; StartWorker passes it on so that workers run in
// the parent's environment.
extern char** environ;
#endif

namespace rw::game {

namespace {

namespace fs = std::filesystem;

// The hand's centre keeps this far from a wall (its side sensors sit 0.4 out).
constexpr float kHandClearance = 0.45f;
// The finger's pace at camera size 5, the pace of the stored solutions.
constexpr double kHandSpeedAtSize5 = 2.5;
constexpr double kShortestLeg = 0.2;
// Paths played one after the other in one game, each on a rebuilt stage: building a game
// costs far more than playing a path.
constexpr size_t kProbeBlock = 32;

// How many cells the reach rectangle is cut into; GridPoints yields one point per cell.
struct Grid {
  int columns;
  int rows;
};
// 240 points, one path each.
constexpr Grid kOneWaypointGrid{12, 20};
// Coarser because ordered pairs grow with the square: 60 points make 60 * 59 = 3540 paths, where
// the 12 x 20 grid would make 57360.
constexpr Grid kTwoWaypointGrid{6, 10};

// Takes the centre of each cell, row by row from reachMin, so no point lies on the border of the
// reach. With x from 0 to 12 and 12 columns the points sit at 0.5, 1.5 and so on up to 11.5. The
// order decides the index of a path, so it has to be the same in every worker.
std::vector<Vec2> GridPoints(const ProbeGeometry& g, Grid grid) {
  std::vector<Vec2> points;
  for (int row = 0; row < grid.rows; ++row)
    for (int column = 0; column < grid.columns; ++column)
      points.push_back(
          {g.reachMin.x + (static_cast<float>(column) + 0.5f) * (g.reachMax.x - g.reachMin.x) /
                              static_cast<float>(grid.columns),
           g.reachMin.y + (static_cast<float>(row) + 0.5f) * (g.reachMax.y - g.reachMin.y) /
                              static_cast<float>(grid.rows)});
  return points;
}

// The legs through `points` to the goal at the finger's pace.
std::vector<DragLeg> PacedLegs(const ProbeGeometry& g, std::initializer_list<Vec2> points) {
  std::vector<DragLeg> legs;
  Vec2 at = g.hand;
  // `at` follows the finger, so a leg's length is measured from the end of the leg before it and
  // not from the hand.
  auto add = [&](Vec2 to) {
    const double distance = std::hypot(to.x - at.x, to.y - at.y);
    legs.push_back({to, std::max(kShortestLeg, distance / g.handSpeed)});
    at = to;
  };
  for (Vec2 p : points) add(p);
  add(g.goal);
  return legs;
}

// The world box of a named edge wall's collider.
std::optional<std::pair<Vec2, Vec2>> WallBox(const SceneObject& root, std::string_view name) {
  const SceneObject* wall = nullptr;
  std::vector<const SceneObject*> open{&root};
  while (!open.empty() && !wall) {
    const SceneObject* o = open.back();
    open.pop_back();
    if (o->Name() == name) wall = o;
    for (const ObjectRef& child : o->Children())
      if (const SceneObject* c = child.Get()) open.push_back(c);
  }
  const BoxCollider2D* box = wall ? wall->GetComponent<BoxCollider2D>() : nullptr;
  if (!box) return std::nullopt;
  ColliderGeometry shape;
  box->Geometry(shape);
  if (shape.points.empty()) return std::nullopt;
  // Starts inverted, so the first point replaces both corners.
  Vec2 lo{1e9f, 1e9f};
  Vec2 hi{-1e9f, -1e9f};
  for (Vec2 p : shape.points) {
    // The points are local to the wall. Each is moved to world space before the comparison, so a
    // scaled or rotated wall gets the upright box that encloses it.
    const Vec3 w = wall->TransformPoint({p.x, p.y, 0});
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return std::pair{lo, hi};
}

}  // namespace

// %g drops trailing zeros, so 0.5 and 4 become "0.5, 4 s". An empty list would give just " s"; the
// stage report calls this only when there is a speed to show.
std::string ListOfSeconds(const std::vector<double>& seconds) {
  std::string text;
  for (double s : seconds) {
    char one[16];
    std::snprintf(one, sizeof one, "%g", s);
    text += (text.empty() ? "" : ", ") + std::string(one);
  }
  return text + " s";
}

InputScript DragScript(std::string name, Vec2 hand, const std::vector<DragLeg>& legs) {
  InputScript script;
  script.name = std::move(name);
  auto add = [&](ScriptCommand::Kind kind, Vec2 point, double seconds) {
    ScriptCommand c;
    c.kind = kind;
    c.point = point;
    c.seconds = seconds;
    // Numbers the commands from 1, as if each stood on its own line of a script file.
    c.line = static_cast<int>(script.commands.size()) + 1;
    script.commands.push_back(c);
  };
  add(ScriptCommand::Kind::Down, hand, 0);
  for (const DragLeg& leg : legs) add(ScriptCommand::Kind::Drag, leg.to, leg.seconds);
  // The finger rests 0.3 s on the goal before it lets go, then 0.5 s more are played so that the
  // effect of the release can still count.
  add(ScriptCommand::Kind::Wait, {}, 0.3);
  add(ScriptCommand::Kind::Up, {}, 0);
  add(ScriptCommand::Kind::Wait, {}, 0.5);
  return script;
}

// These words are also the protocol between the processes: FamilyList writes them into a worker's
// command line.
const char* ProbeFamilyName(ProbeFamily family) {
  switch (family) {
    case ProbeFamily::Straight:
      return "straight";
    case ProbeFamily::OneWaypoint:
      return "one";
    case ProbeFamily::TwoWaypoints:
      return "two";
  }
  return "?";
}

// Compares against ProbeFamilyName, so the two directions cannot drift apart. A new family has to
// join the list in this loop to be recognised.
std::optional<ProbeFamily> ProbeFamilyFromName(std::string_view name) {
  for (ProbeFamily f : {ProbeFamily::Straight, ProbeFamily::OneWaypoint, ProbeFamily::TwoWaypoints})
    if (name == ProbeFamilyName(f)) return f;
  return std::nullopt;
}

// Must equal the number of scripts ProbePaths adds for the family. The parent uses it to find
// where one family's digits end and the next one's begin.
size_t ProbeFamilySize(ProbeFamily family) {
  switch (family) {
    case ProbeFamily::Straight:
      return kStraightDragSeconds.size();
    case ProbeFamily::OneWaypoint:
      return static_cast<size_t>(kOneWaypointGrid.columns * kOneWaypointGrid.rows);
    case ProbeFamily::TwoWaypoints: {
      const auto n = static_cast<size_t>(kTwoWaypointGrid.columns * kTwoWaypointGrid.rows);
      // Ordered pairs of different points: a then b is another path than b then a.
      return n * (n - 1);
    }
  }
  return 0;
}

std::optional<ProbeGeometry> ProbeGeometryOf(const StageSession& session, std::string& error) {
  const std::optional<Vec2> hand = session.HandPosition();
  const std::optional<Vec2> goal = session.GoalPosition();
  const SceneObject* root = session.StageRoot();
  if (!hand || !goal || !root) {
    error = "has no hand or no goal to drag between";
    return std::nullopt;
  }
  ProbeGeometry g;
  g.hand = *hand;
  g.goal = *goal;
  const Camera* camera = root->GetComponentInChildren<Camera>(true);
  const float size = camera ? camera->OrthographicSize() : 5.0f;
  // Keeps the pace constant relative to the view: at camera size 8 the finger moves 2.5 * 8 / 5 =
  // 4 units a second.
  g.handSpeed = kHandSpeedAtSize5 * size / 5;
  const auto left = WallBox(*root, "WallLeft");
  const auto right = WallBox(*root, "WallRight");
  const auto top = WallBox(*root, "WallTop");
  const auto bottom = WallBox(*root, "WallBottom");
  if (left && right && top && bottom) {
    // The inner faces bound the hand: the high x of the left wall, the low x of the right one, the
    // high y of the bottom and the low y of the top. All four walls are needed; if one is missing
    // the camera's view is used for every side.
    g.reachMin = {left->second.x + kHandClearance, bottom->second.y + kHandClearance};
    g.reachMax = {right->first.x - kHandClearance, top->first.y - kHandClearance};
  } else {
    // No edge walls by name: the camera's view, less a wall's width and the clearance.
    const float halfWidth = size * 540.0f / 960.0f - 0.5f - kHandClearance;
    const float halfHeight = size - 0.5f - kHandClearance;
    g.reachMin = {-halfWidth, -halfHeight};
    g.reachMax = {halfWidth, halfHeight};
  }
  // Written as a negated "less than", so a NaN bound is turned down as well as an empty or
  // inverted rectangle.
  if (!(g.reachMin.x < g.reachMax.x && g.reachMin.y < g.reachMax.y)) {
    error = "its edge walls leave the hand no room";
    return std::nullopt;
  }
  return g;
}

// A script's position in this list is its identity: workers pick blocks by it and the parent maps
// digits back through it. Changing the order of families or loops here changes what each index
// means. For all three families the list holds 9 + 240 + 3540 = 3789 scripts.
std::vector<InputScript> ProbePaths(const ProbeGeometry& g,
                                    const std::vector<ProbeFamily>& families) {
  std::vector<InputScript> paths;
  for (ProbeFamily family : families) {
    switch (family) {
      case ProbeFamily::Straight:
        for (double seconds : kStraightDragSeconds)
          paths.push_back(DragScript("straight drag", g.hand, {{g.goal, seconds}}));
        break;
      case ProbeFamily::OneWaypoint:
        for (Vec2 w : GridPoints(g, kOneWaypointGrid))
          paths.push_back(DragScript("one-waypoint path", g.hand, PacedLegs(g, {w})));
        break;
      case ProbeFamily::TwoWaypoints: {
        const std::vector<Vec2> points = GridPoints(g, kTwoWaypointGrid);
        for (size_t a = 0; a < points.size(); ++a)
          for (size_t b = 0; b < points.size(); ++b)
            if (a != b)
              paths.push_back(
                  DragScript("two-waypoint path", g.hand, PacedLegs(g, {points[a], points[b]})));
        break;
      }
    }
  }
  return paths;
}

// Returns 1 only when the stage list or the main scene cannot be read. A stage that fails gets its
// own error line and the loop goes on, so the parent learns of it from the text and not from the
// exit code.
int ProbeWorker(const ComponentRegistry& registry, const fs::path& mainScene,
                const fs::path& assets, std::ostream& out, int part, int parts,
                const std::vector<ProbeFamily>& families, std::optional<int> only) {
  const StageList list = ReadStageList(mainScene);
  if (!list.error.empty()) {
    // Without the "stage" prefix the parent files this line as a worker error, which fails the
    // run.
    out << "error " << list.error << "\n";
    return 1;
  }
  std::string mainError;
  const std::shared_ptr<const nlohmann::json> mainDocument =
      MainSceneWithoutStages(mainScene, mainError);
  if (!mainDocument) {
    out << "error " << mainError << "\n";
    return 1;
  }
  for (size_t i = 0; i < list.files.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (only && number != *only) continue;
    StageSession::Options options;
    options.mainScene = mainScene;
    options.mainDocument = mainDocument;
    options.stage = list.files[i];
    options.level = number;
    options.assets = assets;
    // This first session serves twice: it supplies the geometry and then plays the first block,
    // which saves building one more game.
    auto session = std::make_unique<StageSession>(registry, options);
    std::string error = session->Error().empty() ? "" : "does not load: " + session->Error();
    std::string results;
    std::optional<ProbeGeometry> geometry;
    if (error.empty() && !session->RunUntilPlaying(StageSession::kStartSeconds))
      error = "play never began";
    if (error.empty()) geometry = ProbeGeometryOf(*session, error);
    if (geometry) {
      std::vector<InputScript> paths = ProbePaths(*geometry, families);
      // Takes blocks part, part + parts, part + 2 * parts and so on. With 4 parts, part 1 plays
      // blocks 1, 5, 9. A part beyond the last block plays nothing and still answers "ok" with no
      // digits, which the parent needs before it can report the stage.
      for (size_t block = static_cast<size_t>(part); block * kProbeBlock < paths.size();
           block += static_cast<size_t>(parts)) {
        // Every block starts in a fresh game, so a path's result does not depend on how the
        // blocks were shared out.
        if (!session) session = std::make_unique<StageSession>(registry, options);
        // The last block may be short: 3789 paths fill 118 blocks of 32 and leave 13 for block
        // 118.
        const size_t end = std::min(paths.size(), (block + 1) * kProbeBlock);
        for (size_t p = block * kProbeBlock; p < end && error.empty(); ++p) {
          // The first path of a block uses the game as it started, waiting for play only if it has
          // not begun yet. Later paths follow a played one and need the stage restarted first.
          const bool playing = p == block * kProbeBlock
                                   ? session->Status() == GameStatus::PlayInGame ||
                                         session->RunUntilPlaying(StageSession::kStartSeconds)
                                   : session->Restart(StageSession::kStartSeconds);
          if (!playing) {
            error = "play never began";
            break;
          }
          const StageSession::PlayResult played = session->Play(std::move(paths[p]), 0);
          // One digit per path in playing order, with no separators, because the parent finds a
          // path by its offset. Anything but a success counts as 0.
          results += played.status == GameStatus::ResultSuccess ? '1' : '0';
        }
        // Dropped after each block so that the next one builds its own game.
        session.reset();
        if (!error.empty()) break;
      }
    }
    if (error.empty())
      out << "stage " << number << " ok " << results << "\n";
    else
      out << "stage " << number << " error " << error << "\n";
    // Output to a pipe is buffered; flushing lets the parent report this stage while later ones
    // are still being played.
    out.flush();
  }
  return 0;
}

#if defined(__EMSCRIPTEN__)

// The web build has no spawn or poll calls to use, so the run counts as failed here.
int ProbeStages(const fs::path&, std::ostream& out, const ProbeOptions&) {
  out << "probe-stages: this build cannot start worker processes\n";
  return 1;
}

#else

namespace {

// Nothing tried gives 0.0 instead of a division by zero. 6 of 240 reads "2.5 % (6/240)".
std::string Percent(int cleared, int tried) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %% (%d/%d)", tried ? 100.0 * cleared / tried : 0.0,
                cleared, tried);
  return text;
}

// Joined by commas without spaces, so it travels as a single command line argument and keeps the
// order the parent will decode by.
std::string FamilyList(const std::vector<ProbeFamily>& families) {
  std::string text;
  for (ProbeFamily f : families)
    text += (text.empty() ? "" : ",") + std::string(ProbeFamilyName(f));
  return text;
}

// A `pid` of -1 means not started. An `fd` of -1 means no open pipe, either because none was made
// or because the output has ended.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // the part of a line read so far
};

// Starts `command` with its standard output on a pipe; false with `error` set when it cannot.
bool StartWorker(const std::vector<std::string>& command, Worker& worker, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "cannot make a pipe for a worker";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the write end takes the place of standard output, after which both original pipe
  // ends are closed. Standard error is left alone and is shared with the parent.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  // The pointers refer to the strings of `command`, which must stay unchanged until the spawn
  // returns. The list has to end with a null pointer.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Returns the error number itself instead of setting errno, hence strerror(failed) below.
  // argv[0] is used as a path; PATH is not searched.
  const int failed = posix_spawn(&worker.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must let go of its write end, or its reads would never see the end of the output
  // after the worker exits.
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    error = "cannot start " + command[0] + ": " + std::strerror(failed);
    return false;
  }
  worker.fd = fds[0];
  return true;
}

}  // namespace

int ProbeStages(const fs::path& mainScene, std::ostream& out, const ProbeOptions& options) {
  const auto began = std::chrono::steady_clock::now();
  const StageList list = ReadStageList(mainScene);
  if (!list.error.empty()) {
    out << "probe-stages: " << list.error << "\n";
    return 1;
  }
  const int count = static_cast<int>(list.files.size());
  if (options.only && (*options.only < 1 || *options.only > count)) {
    out << "probe-stages: the list has no stage " << *options.only << " (it holds " << count
        << ")\n";
    return 1;
  }
  if (options.workerCommand.empty() || options.families.empty()) {
    out << "probe-stages: no worker command or no family to play\n";
    return 1;
  }
  // At least one, since the count is also the divisor when blocks are shared out and looked up.
  const int jobs = std::max(1, options.jobs);
  size_t perStage = 0;
  for (ProbeFamily f : options.families) perStage += ProbeFamilySize(f);
  out << "probe-stages: " << (options.only ? 1 : count) << " stages, " << perStage
      << " paths each (" << FamilyList(options.families) << ") in " << jobs << " processes\n"
      << std::flush;

  std::vector<Worker> workers(static_cast<size_t>(jobs));
  for (int k = 0; k < jobs; ++k) {
    std::vector<std::string> command = options.workerCommand;
    command.insert(command.end(), {"--probe-stages", "--probe-worker",
                                   std::to_string(k) + "/" + std::to_string(jobs),
                                   "--probe-families", FamilyList(options.families)});
    if (options.only) command.insert(command.end(), {"--level", std::to_string(*options.only)});
    std::string error;
    if (!StartWorker(command, workers[static_cast<size_t>(k)], error)) {
      out << "probe-stages: " << error << "\n";
      // A missing part would leave every stage incomplete, so the workers already running are
      // stopped, reaped and their pipes closed before giving up.
      for (Worker& w : workers)
        if (w.pid > 0) {
          kill(w.pid, SIGTERM);
          waitpid(w.pid, nullptr, 0);
          close(w.fd);
        }
      return 1;
    }
  }

  // Per stage the answer of each part, in the order of its paths.
  std::map<int, std::vector<std::optional<std::string>>> answers;
  std::vector<std::string> failed;
  std::vector<std::string> shallow;
  int printed = 0;
  int paths = 0;
  // Expects every part of the stage to have answered, since it reads the optionals without a
  // check; `complete` is tested before each call. Stages that fail here add nothing to `paths`.
  auto report = [&](int number) {
    const std::vector<std::optional<std::string>>& parts = answers[number];
    const std::string name = list.files[static_cast<size_t>(number - 1)].filename().string();
    char head[32];
    std::snprintf(head, sizeof head, "stage %02d ", number);
    std::string line = head + name + ": ";
    // One part's error fails the whole stage, as the shares would lack its paths. The first in
    // part order is shown, without its "error " prefix.
    for (const auto& part : parts)
      if (part->rfind("error ", 0) == 0) {
        out << line << "FAIL " << part->substr(6) << "\n" << std::flush;
        failed.push_back(name);
        return;
      }
    // Path i lies in block b = i / kProbeBlock, which part b % jobs played as its
    // (b / jobs)-th block.
    auto cleared = [&](size_t i) {
      const size_t block = i / kProbeBlock;
      const std::string& s = *parts[block % static_cast<size_t>(jobs)];
      const size_t at =
          3 + block / static_cast<size_t>(jobs) * kProbeBlock + i % kProbeBlock;  // after "ok "
      return at < s.size() && s[at] == '1';
    };
    // Index of the current family's first path in the full list; it moves on by the family's size
    // after each round.
    size_t first = 0;
    std::string figures;
    bool tooShallow = false;
    for (ProbeFamily family : options.families) {
      const size_t n = ProbeFamilySize(family);
      int hits = 0;
      std::vector<double> speeds;
      for (size_t i = 0; i < n; ++i)
        if (cleared(first + i)) {
          ++hits;
          if (family == ProbeFamily::Straight) speeds.push_back(kStraightDragSeconds[i]);
        }
      paths += static_cast<int>(n);
      if (!figures.empty()) figures += "; ";
      switch (family) {
        case ProbeFamily::Straight:
          figures += "straight " + std::to_string(hits) + "/" + std::to_string(n);
          if (!speeds.empty()) figures += " (" + ListOfSeconds(speeds) + ")";
          break;
        case ProbeFamily::OneWaypoint:
          figures += "one waypoint " + Percent(hits, static_cast<int>(n));
          // The limit itself is still allowed: of 240 paths 24 may clear, and 25 make the stage
          // too shallow. Stages before kDepthRuleFromStage show the figure without being judged.
          tooShallow =
              number >= kDepthRuleFromStage && hits > kMaxOneWaypointShare * static_cast<double>(n);
          break;
        case ProbeFamily::TwoWaypoints:
          figures += "two waypoints " + Percent(hits, static_cast<int>(n));
          break;
      }
      first += n;
    }
    if (tooShallow) {
      shallow.push_back(name);
      figures += options.reportOnly ? "; too shallow (reported only)" : "; TOO SHALLOW";
    }
    out << line << figures << "\n" << std::flush;
  };

  const std::vector<int> numbers = [&] {
    std::vector<int> n;
    for (int i = 1; i <= count; ++i)
      if (!options.only || i == *options.only) n.push_back(i);
    return n;
  }();
  // A stage no worker has mentioned has no entry yet and is not complete; one with an entry still
  // needs a value from each worker.
  auto complete = [&](int number) {
    auto it = answers.find(number);
    if (it == answers.end()) return false;
    return std::all_of(it->second.begin(), it->second.end(),
                       [](const auto& a) { return a.has_value(); });
  };

  // Lines come as "stage I ok ..." or "stage I error ..."; stages are reported in list order
  // as soon as every part has answered.
  size_t open = workers.size();
  std::vector<std::string> workerErrors;
  while (open > 0) {
    // Rebuilt every round so that finished workers drop out. The wait has no time limit, and a
    // signal that interrupts it just starts another round.
    std::vector<pollfd> polled;
    for (const Worker& w : workers)
      if (w.fd >= 0) polled.push_back({w.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& p : polled) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // Descriptors of open pipes differ, so the match is unique. The worker's index is also its
      // part number, because worker k was started with part k.
      const auto w = std::find_if(workers.begin(), workers.end(),
                                  [&](const Worker& x) { return x.fd == p.fd; });
      const auto part = static_cast<size_t>(w - workers.begin());
      char buffer[65536];
      const ssize_t got = read(w->fd, buffer, sizeof buffer);
      // A hang-up can be signalled while data is still in the pipe, so the pipe is closed only
      // once a read brings nothing more.
      if (got <= 0) {
        close(w->fd);
        w->fd = -1;
        --open;
        continue;
      }
      w->pending.append(buffer, static_cast<size_t>(got));
      // A read may end in the middle of a line or hold several. Complete lines are cut off the
      // front and the rest waits for the next read.
      for (size_t eol; (eol = w->pending.find('\n')) != std::string::npos;) {
        const std::string text = w->pending.substr(0, eol);
        w->pending.erase(0, eol + 1);
        int number = 0;
        int used = 0;
        // %n stores how many characters were consumed and does not count in the return value.
        // "stage 7 ok 0110" gives number 7 and used 8, which leaves "ok 0110" as the answer.
        // `used` stays 0 if the match stops early, and the range check keeps a stray number from
        // indexing past the stage list.
        if (std::sscanf(text.c_str(), "stage %d %n", &number, &used) == 1 && used > 0 &&
            number >= 1 && number <= count) {
          auto& parts = answers[number];
          // The first answer for a stage makes room for all parts; those still missing stay
          // nullopt.
          parts.resize(workers.size());
          parts[part] = text.substr(static_cast<size_t>(used));
        } else {
          workerErrors.push_back(text);
        }
      }
    }
    // Keeps list order: if stage 2 is complete before stage 1 it is held back, and both are
    // printed once stage 1 is.
    while (printed < static_cast<int>(numbers.size()) && complete(numbers[printed]))
      report(numbers[printed++]);
  }
  for (Worker& w : workers) {
    int status = 0;
    // Reaps the child and tells a crash from a normal exit. A non-zero exit code is not looked at;
    // errors of that kind arrive as text lines.
    waitpid(w.pid, &status, 0);
    if (WIFSIGNALED(status))
      workerErrors.push_back("a worker was killed by signal " + std::to_string(WTERMSIG(status)));
  }
  for (const std::string& e : workerErrors) out << "probe-stages: worker: " << e << "\n";
  // What is left lacks the answer of at least one part, so these stages count as failed instead of
  // being skipped silently.
  for (; printed < static_cast<int>(numbers.size()); ++printed) {
    const std::string name =
        list.files[static_cast<size_t>(numbers[printed] - 1)].filename().string();
    char head[32];
    std::snprintf(head, sizeof head, "stage %02d ", numbers[printed]);
    out << head << name << ": FAIL a worker ended before it answered\n";
    failed.push_back(name);
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  char summary[160];
  std::snprintf(summary, sizeof summary, "probe-stages: %d paths in %.0f s in %d processes", paths,
                seconds, jobs);
  out << summary << "\n";
  if (!failed.empty()) {
    out << "probe-stages: " << failed.size() << " stages could not be probed:";
    for (const std::string& f : failed) out << " " << f;
    out << "\n";
  }
  if (!shallow.empty()) {
    out << "probe-stages: " << shallow.size() << " stages from " << kDepthRuleFromStage
        << " on clear more than " << static_cast<int>(kMaxOneWaypointShare * 100)
        << " % of one-waypoint paths" << (options.reportOnly ? " (reported only):" : ":");
    for (const std::string& s : shallow) out << " " << s;
    out << "\n";
  }
  // Worker errors fail the run even when every stage was reported, so an unexpected line on a
  // worker's standard output is enough. reportOnly excuses shallow stages but not the other two.
  const bool ok = failed.empty() && workerErrors.empty() && (shallow.empty() || options.reportOnly);
  return ok ? 0 : 1;
}

#endif

}  // namespace rw::game
