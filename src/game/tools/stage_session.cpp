/*
 * Plays one stage inside the whole game, frame by frame. The constructor builds a World, which
 * owns the game run and its scratch directory, loads the main scene and installs the stage as the
 * only template; a failure on the way is left in error_. The methods then advance the game by
 * stepping its frame loop kFrame at a time. RunUntilPlaying has to succeed before Play, Replay or
 * SaveFrame show the stage in play, and Restart brings a used session back to that point. The
 * const queries step nothing and look through the GameManager's current stage.
 */
#include "game/tools/stage_session.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/game_run.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/input/input_system.hpp"
#include "platform/json/json_document.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

namespace {

namespace fs = std::filesystem;

// A scratch data directory of its own for every session, removed with it.
fs::path MakeScratchDir() {
  // The counter keeps sessions of one process apart even when two read the same clock value; the
  // clock value keeps apart processes whose counters both start at 1.
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir = fs::temp_directory_path() /
                 ("ropewrap-stage-" + std::to_string(stamp) + "-" + std::to_string(++counter));
  fs::create_directories(dir);
  return dir;
}

// Services that answer at once, so a stage start takes no longer than its fades.
LocalServiceSettings InstantServices() {
  return InstantLocalServices(1, 1);
}

// Walks the whole document and empties the list of each GameManager it meets, at any depth;
// returns whether there was one. The recursive call stands left of `|| found` on purpose: the
// other way round, the first hit would short-circuit the rest and leave later managers with their
// stages.
bool EmptyStageLists(nlohmann::json& node) {
  bool found = false;
  if (node.is_object()) {
    // Not value(): it throws when "type" holds something other than a text.
    if (const auto type = node.find("type"); type != node.end() && *type == "GameManager") {
      node["_stages"] = nlohmann::json::array();
      found = true;
    }
    for (auto& [key, child] : node.items()) found = EmptyStageLists(child) || found;
  } else if (node.is_array()) {
    for (auto& child : node) found = EmptyStageLists(child) || found;
  }
  return found;
}

}  // namespace

std::shared_ptr<const nlohmann::json> MainSceneWithoutStages(const fs::path& mainScene,
                                                             std::string& error) {
  std::ifstream in(mainScene);
  if (!in) {
    error = mainScene.string() + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto doc = std::make_shared<nlohmann::json>();
  std::string reason;
  if (!ParseJson(text.str(), *doc, reason, {.comments = true})) {
    error = mainScene.string() + ": not valid JSON (" + reason + ")";
    return nullptr;
  }
  if (!EmptyStageLists(*doc)) {
    error = mainScene.string() + ": has no GameManager";
    return nullptr;
  }
  return doc;
}

namespace {

RunOptions SessionRunOptions(const StageSession::Options& options, const fs::path& scratch) {
  RunOptions run;
  // Only the presence of the variable counts, so even an empty value turns software drawing on for
  // a session that asked for no pictures.
  run.drawing = options.drawsFrames || std::getenv("ROPEWRAP_CHECK_DRAWS") ? RunDrawing::Software
                                                                           : RunDrawing::None;
  run.assets = options.assets;
  run.storeFile = scratch / PreferenceStore::kFileName;
  run.storeDurability = PreferenceStore::Durability::Scratch;
  run.services = InstantServices();
  run.eventsFile = scratch / "events.jsonl";
  // Pictures show the ads as the window does, so a stage's picture shows what the banner
  // covers; each ad closes when its countdown ends, with nobody to tap it.
  run.adPlaceholders = options.drawsFrames;
  run.closeAdsWhenCountdownEnds = true;
  return run;
}

}  // namespace

// Member order matters here: `scratch` is initialised before `run`, whose options are built from
// it, and the references below are bound to parts of `run`, so they have to follow it.
struct StageSession::World {
  World(const Options& options, fs::path scratchDir)
      : scratch(std::move(scratchDir)), run(SessionRunOptions(options, scratch)) {}
  ~World() {
    run.DestroyScene();
    // With an error_code a failed removal is ignored; the throwing form could end the process from
    // inside a destructor.
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }

  GameManager* Game() const { return run.scene.FindComponent<GameManager>(); }
  // Null until a stage has started, so callers test it. The component is looked up on the object
  // that carries the StageManager, afresh on each call, because a rebuild replaces the stage.
  LineRenderingManager* Rope() const {
    GameManager* game = Game();
    if (!game) return nullptr;
    Ref<StageManager> stage = game->CurrentStage();
    if (!stage) return nullptr;
    return stage->Object().GetComponent<LineRenderingManager>();
  }

  fs::path scratch;
  GameRun run;
  Scene& scene = run.scene;
  FrameLoop& loop = run.loop;
  InputSystem& input = run.input;
  UiSystem& ui = run.ui;
};

// Steps no frame, so the template list and the start level are in place before the game first
// runs. On a failed load it returns early with error_ set and world_ still valid, which is why
// RunUntilPlaying and Restart test error_ first.
StageSession::StageSession(const ComponentRegistry& registry, const Options& options)
    : world_(std::make_unique<World>(options, MakeScratchDir())) {
  // A document shared by the caller is used as it is; only without one is the file read here, and
  // then error_ receives the reason for a null result.
  const std::shared_ptr<const nlohmann::json> mainDocument =
      options.mainDocument ? options.mainDocument
                           : MainSceneWithoutStages(options.mainScene, error_);
  if (!mainDocument) return;
  SceneLoader loader(world_->scene, registry);
  const SceneFileResult main = loader.LoadDocument(*mainDocument, options.mainScene.string(), {},
                                                   options.mainScene.parent_path());
  if (!main.Ok()) {
    error_ = main.error;
    return;
  }
  SceneFileOptions stageOptions;
  stageOptions.asTemplate = true;
  stageOptions.uniqueNames = true;
  const SceneFileResult stage = loader.LoadFile(options.stage, stageOptions);
  if (!stage.Ok()) {
    error_ = stage.error;
    return;
  }
  // The stage is the one template of the list, copied when the stage starts as the game
  // copies its templates: its gimmicks start then, however long the title was shown.
  GameManager* game = world_->Game();
  game->_stages = {stage.Root()};
  game->SetStartLevelOverride(options.level);
}

StageSession::~StageSession() = default;

GameStatus StageSession::Status() const {
  GameManager* game = world_->Game();
  return game ? game->GetGameStatus() : GameStatus::None;
}

// The state is tested before each step, so a stage already in play returns true without losing a
// frame. The limit is game time, not wall time: 60 seconds are about 3600 steps however fast they
// run. Without a GameManager, Status gives None, so `game` is not dereferenced.
bool StageSession::RunUntilPlaying(double seconds) {
  if (!error_.empty()) return false;
  const double end = world_->scene.Time() + seconds;
  GameManager* game = world_->Game();
  while (world_->scene.Time() < end) {
    if (Status() == GameStatus::PlayInGame && !game->IsStartingGame()) return true;
    // The title's start button, pressed as a player would once it takes a tap.
    if (Status() == GameStatus::Title) {
      if (const std::optional<Vec2> start = world_->ui.ScreenCentreOf("StartButton")) {
        // Press and release need a frame between them to arrive as separate events; the step at
        // the end of the loop then delivers the release. While the button has no screen position
        // yet, the loop just steps on.
        world_->input.InjectMouseDown(*start);
        world_->loop.Step(kFrame);
        world_->input.InjectMouseUp(*start);
      }
    }
    world_->loop.Step(kFrame);
  }
  return false;
}

bool StageSession::Restart(double seconds) {
  if (!error_.empty()) return false;
  World& w = *world_;
  GameManager* game = w.Game();
  if (!game) return false;
  // The release has to be seen by the game before the rebuild, hence the single step; otherwise a
  // finger held by the previous script could carry over into the new stage. The mouse is let go
  // where it is, so the release adds no movement.
  w.input.CancelAllTouches();
  w.input.InjectMouseUp(w.input.Mouse().position);
  w.loop.Step(kFrame);
  game->RebuildStageForAuthoring();
  return RunUntilPlaying(seconds);
}

// Steps first and judges afterwards, so at least one frame is played. The order of the tests sets
// their priority: a stage cleared or failed on a frame counts as that result even if the script
// stopped with an error or the time limit was reached on the same frame.
StageSession::PlayResult StageSession::Play(InputScript script, double extraSeconds) {
  PlayResult result;
  World& w = *world_;
  // A script's screenshot command saves the frame when this session draws (stage authors
  // debugging a solution); the null renderer of a plain check refuses it.
  InputScriptRunner& runner = w.run.StartScript(std::move(script));
  const double begin = w.scene.Time();
  // Negative means the script is still running. With extraSeconds 2 and a script found finished at
  // 10 s, the deadline becomes 12 s and is not moved again; with 0 it is the current time, so the
  // loop ends on that same frame.
  double deadline = -1;
  while (true) {
    w.loop.Step(kFrame);
    ++result.frames;
    result.status = Status();
    if (result.status == GameStatus::ResultSuccess || result.status == GameStatus::ResultFail)
      break;
    if (w.scene.Time() - begin >= kMaxPlaySeconds) break;
    if (runner.Finished()) {
      if (runner.Failed()) {
        result.scriptError = runner.Error();
        break;
      }
      if (deadline < 0) deadline = w.scene.Time() + extraSeconds;
      if (w.scene.Time() >= deadline) break;
    }
  }
  result.seconds = w.scene.Time() - begin;
  // All the ways out of the loop lead here, and the runner's error text has been copied into the
  // result by then.
  w.run.EndScript();
  return result;
}

StageSession::PlayResult StageSession::Replay(InputScript recording) {
  world_->loop.RestartFixedSteps();
  return Play(std::move(recording), 0);
}

bool StageSession::SaveFrame(const fs::path& file, std::string& error) {
  World& w = *world_;
  RenderSystem& render = *w.run.render;
  // The failure count runs on over the whole session, and a script's screenshots may have raised
  // it already, so only a rise across this step tells of this picture. A request still pending
  // after the step was not served and counts as a failure too. The step also moves the game on by
  // one frame.
  const int failedBefore = render.FailedScreenshots();
  render.RequestScreenshot(file);
  w.loop.Step(kFrame);
  if (render.FailedScreenshots() > failedBefore || !render.PendingScreenshots().empty()) {
    error = "the picture could not be saved to " + file.string();
    return false;
  }
  return true;
}

const SceneObject* StageSession::StageRoot() const {
  GameManager* game = world_->Game();
  Ref<StageManager> stage = game ? game->CurrentStage() : Ref<StageManager>();
  return stage ? &stage->Object() : nullptr;
}

// Empty before the first stage start or while the rope has no hand. The z coordinate is dropped,
// since play is described in the x-y plane.
std::optional<Vec2> StageSession::HandPosition() const {
  LineRenderingManager* rope = world_->Rope();
  if (!rope || !rope->HandObject()) return std::nullopt;
  const Vec3 p = rope->HandObject()->Position();
  return Vec2{p.x, p.y};
}

std::vector<std::string> StageSession::RopeNames() const {
  std::vector<std::string> names;
  const LineRenderingManager* rope = world_->Rope();
  if (!rope) return names;
  // Points whose object is gone are skipped, so the names can be fewer than the rope's points; the
  // hand is not one of them and is added last.
  for (const ObjectRef& point : rope->PointTransforms())
    if (point) names.push_back(point->Name());
  if (const SceneObject* hand = rope->HandObject().Get()) names.push_back(hand->Name());
  return names;
}

std::optional<Vec2> StageSession::GoalPosition() const {
  LineRenderingManager* rope = world_->Rope();
  if (!rope || !rope->_goalObj) return std::nullopt;
  const Vec3 p = rope->_goalObj->Position();
  return Vec2{p.x, p.y};
}

}  // namespace rw::game
