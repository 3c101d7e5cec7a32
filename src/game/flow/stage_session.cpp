/*
 * Plays a single stage file inside the real main scene, without a window, and reports how the play
 * went. The constructor builds a World, loads the main scene with its own stage lists emptied,
 * then hands the GameManager a copy of the requested stage. RunUntilPlaying comes next and steps
 * frames through the title until play begins; Play then feeds an input script and steps on to a
 * result or a limit. The position getters and SaveFrame work on the same World. A failed load
 * leaves its reason in error_, which makes RunUntilPlaying return false at once.
 */
#include "game/flow/stage_session.hpp"
#include "game/game_host.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/host/camera_screen_mapper.hpp"
#include "platform/host/ui_pointer_bridge.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/input/input_system.hpp"
#include "platform/json/json_document.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/vibrator_bridge.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

namespace {

namespace fs = std::filesystem;

// A scratch data directory of its own for every session, removed with it.
fs::path MakeScratchDir() {
  // The counter keeps two sessions of one process apart even when they read the same clock value,
  // and the clock value makes a clash between processes unlikely.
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

// Holds the script runner once play has begun; before that it lets the frame pass.
class ScriptSlot final : public FrameSystem {
 public:
  void BeginFrame() override {
    if (runner) runner->BeginFrame();
  }
  std::optional<InputScriptRunner> runner;
};

// Empties the stage list of each GameManager found at any depth, changing the document in place,
// and tells whether there was one.
bool EmptyStageLists(nlohmann::json& node) {
  bool found = false;
  if (node.is_object()) {
    // Not value(): it throws when "type" holds something other than a text.
    if (const auto type = node.find("type"); type != node.end() && *type == "GameManager") {
      node["_stages"] = nlohmann::json::array();
      found = true;
    }
    // The recursive call stands before `|| found` on purpose: the other way round, the first hit
    // would short-circuit the rest and a later GameManager would keep its stages.
    for (auto& [key, child] : node.items()) found = EmptyStageLists(child) || found;
  } else if (node.is_array()) {
    for (auto& child : node) found = EmptyStageLists(child) || found;
  }
  return found;
}

}  // namespace

// Gives the edited scene back as JSON text, which LoadText takes; comments in the file are
// accepted but do not survive the round trip. On failure the result is empty and `error` names the
// file and the reason.
std::optional<std::string> MainSceneWithoutStages(const fs::path& mainScene, std::string& error) {
  std::ifstream in(mainScene);
  if (!in) {
    error = mainScene.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  std::string reason;
  if (!ParseJson(text.str(), doc, reason, {.comments = true})) {
    error = mainScene.string() + ": not valid JSON (" + reason + ")";
    return std::nullopt;
  }
  if (!EmptyStageLists(doc)) {
    error = mainScene.string() + ": has no GameManager";
    return std::nullopt;
  }
  return doc.dump();
}

// Member order matters here: the store's path is built from `scratch`, the references are bound to
// parts of `host`, `mapper` takes the `scene` reference, and `render` is built on the backend,
// images and text declared before it.
struct StageSession::World {
  explicit World(const Options& options)
      : scratch(MakeScratchDir()),
        store(scratch / PreferenceStore::kFileName, PreferenceStore::Durability::Scratch),
        mapper(scene),
        images(options.assets),
        text(TextRasterizer::DefaultFontPaths(options.assets)) {
    // Only the presence of the variable counts, so setting it to 0 turns drawing on as well.
    if (options.drawsFrames || std::getenv("ROPEWRAP_CHECK_DRAWS"))
      backend = std::make_unique<SoftwareRenderer>();
    else
      backend = std::make_unique<NullRenderer>();
    render = std::make_unique<RenderSystem>(scene, *backend, &images, &text);
    render->SetDrawOnDemand(true);
    host.Register(*render);
    host.Register(store);
    // The script's slot plays before the input, as a script does in the game program.
    loop.AddSystemBefore(slot, input);
    services = std::make_unique<LocalServices>(scene, InstantServices(), scratch / "events.jsonl");
    loop.AddSystem(*services);
  }
  ~World() {
    // Done in the destructor's body, while the members still exist, so components being destroyed
    // can still reach the systems.
    host.DestroyScene();
    std::error_code ec;
    // With an error code passed in, a directory that cannot be removed is left behind instead of
    // throwing out of a destructor.
    fs::remove_all(scratch, ec);
  }

  GameManager* Game() const { return scene.FindComponent<GameManager>(); }
  // Null until the GameManager has a current stage. The rope is looked up on the stage manager's
  // own object, afresh on each call, so no pointer to an earlier stage is kept.
  LineRenderingManager* Rope() const {
    GameManager* game = Game();
    if (!game) return nullptr;
    Ref<StageManager> stage = game->CurrentStage();
    if (!stage) return nullptr;
    return stage->Object().GetComponent<LineRenderingManager>();
  }

  fs::path scratch;
  PreferenceStore store;
  GameHost host;
  Scene& scene = host.scene;
  FrameLoop& loop = host.loop;
  InputSystem& input = host.input;
  UiSystem& ui = host.ui;
  CameraScreenMapper mapper;
  ScriptSlot slot;
  ImageCache images;
  TextRasterizer text;
  std::unique_ptr<RenderBackend> backend;
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<LocalServices> services;
};

StageSession::StageSession(const ComponentRegistry& registry, const Options& options)
    : world_(std::make_unique<World>(options)) {
  // Set before any scene is loaded, so vibration calls are recorded from the first component on;
  // 26 is the API level the recording bridge stands for.
  VibrationMng::SetBridge(std::make_shared<RecordingVibratorBridge>(26));
  const std::optional<std::string> mainText = MainSceneWithoutStages(options.mainScene, error_);
  if (!mainText) return;
  SceneLoader loader(world_->scene, registry);
  const SceneFileResult main =
      loader.LoadText(*mainText, options.mainScene.string(), {}, options.mainScene.parent_path());
  if (!main.Ok()) {
    error_ = main.error;
    return;
  }
  SceneFileOptions stageOptions;
  // The file becomes a template, and the stage that is played is the copy Instantiate makes of its
  // root below.
  stageOptions.asTemplate = true;
  stageOptions.uniqueNames = true;
  const SceneFileResult stage = loader.LoadFile(options.stage, stageOptions);
  if (!stage.Ok()) {
    error_ = stage.error;
    return;
  }
  // Relies on MainSceneWithoutStages having refused a document that has no GameManager.
  GameManager* game = world_->Game();
  game->_testStage = world_->scene.Instantiate(stage.Root());
  game->SetStartLevelOverride(options.level);
  // Drawing and the store join the loop last, after input, physics and services, so a picture
  // shows the finished frame and the store sees what the other systems changed in it.
  world_->loop.AddSystem(*world_->render);
  world_->loop.AddSystem(world_->store);
}

StageSession::~StageSession() {
  // The world goes before the bridge, so a vibration call made while components are destroyed
  // still meets the session's bridge.
  world_.reset();
  VibrationMng::SetBridge(nullptr);
}

GameStatus StageSession::Status() const {
  GameManager* game = world_->Game();
  return game ? game->GetGameStatus() : GameStatus::None;
}

// The limit is in scene time, which advances with the steps, so a slow machine gets as many frames
// as a fast one.
bool StageSession::RunUntilPlaying(double seconds) {
  if (!error_.empty()) return false;
  const double end = world_->scene.Time() + seconds;
  GameManager* game = world_->Game();
  while (world_->scene.Time() < end) {
    // The status alone is not enough: it can already read PlayInGame while the game is still
    // starting.
    if (Status() == GameStatus::PlayInGame && !game->IsStartingGame()) return true;
    // The title's start button, pressed as a player would once it takes a tap.
    if (Status() == GameStatus::Title) {
      if (const std::optional<Vec2> start = world_->ui.ScreenCentreOf("StartButton")) {
        // Press and release fall in different frames: the step in between shows the game the
        // press, and the step at the end of the pass shows it the release. While the button has no
        // centre to give, the loop just steps on.
        world_->input.InjectMouseDown(*start);
        world_->loop.Step(kFrame);
        world_->input.InjectMouseUp(*start);
      }
    }
    world_->loop.Step(kFrame);
  }
  return false;
}

// Steps frames until the stage has a result, kMaxPlaySeconds of scene time pass, the script fails,
// or the script has ended and extraSeconds more have gone by. Only a script failure fills
// scriptError.
StageSession::PlayResult StageSession::Play(InputScript script, double extraSeconds) {
  PlayResult result;
  World& w = *world_;
  w.slot.runner.emplace(w.scene, w.input, std::move(script));
  w.slot.runner->SetScreenMapper(&w.mapper);
  w.slot.runner->SetTapResolver([&w](std::string_view name) { return w.ui.ScreenCentreOf(name); });
  // A script's screenshot command saves the frame when this session draws (stage authors
  // debugging a solution); the null renderer of a plain check refuses it.
  w.slot.runner->SetScreenshotTaker([&w](const fs::path& file, std::string&) {
    w.render->RequestScreenshot(file);
    return true;
  });
  const double begin = w.scene.Time();
  // A negative value means the script has not finished yet.
  double deadline = -1;
  while (true) {
    w.loop.Step(kFrame);
    ++result.frames;
    result.status = Status();
    // Tested before the script, so a stage decided in the same frame in which the script fails
    // counts as decided and reports no script error.
    if (result.status == GameStatus::ResultSuccess || result.status == GameStatus::ResultFail)
      break;
    if (w.scene.Time() - begin >= kMaxPlaySeconds) break;
    if (w.slot.runner->Finished()) {
      if (w.slot.runner->Failed()) {
        result.scriptError = w.slot.runner->Error();
        break;
      }
      // Fixed once, at the first frame that finds the script finished; setting it every frame
      // would push the end away for good. A script ending at 12 s with 2 extra seconds stops the
      // play at the first frame at or past 14 s.
      if (deadline < 0) deadline = w.scene.Time() + extraSeconds;
      if (w.scene.Time() >= deadline) break;
    }
  }
  result.seconds = w.scene.Time() - begin;
  // With the slot empty, later steps, such as the one in SaveFrame, run without the script.
  w.slot.runner.reset();
  return result;
}

bool StageSession::SaveFrame(const fs::path& file, std::string& error) {
  World& w = *world_;
  // Failures are counted over the renderer's whole life, so only a rise during this call speaks
  // for this picture. A request still pending after the step was not served and counts as a
  // failure too. The step also moves the game on by one frame.
  const int failedBefore = w.render->FailedScreenshots();
  w.render->RequestScreenshot(file);
  w.loop.Step(kFrame);
  if (w.render->FailedScreenshots() > failedBefore || !w.render->PendingScreenshots().empty()) {
    error = "the picture could not be saved to " + file.string();
    return false;
  }
  return true;
}

// The hand's place in the world with its depth dropped; empty when there is no current stage, rope
// or hand.
std::optional<Vec2> StageSession::HandPosition() const {
  LineRenderingManager* rope = world_->Rope();
  if (!rope || !rope->HandObject()) return std::nullopt;
  const Vec3 p = rope->HandObject()->Position();
  return Vec2{p.x, p.y};
}

// Empty as well when the rope has no goal object set.
std::optional<Vec2> StageSession::GoalPosition() const {
  LineRenderingManager* rope = world_->Rope();
  if (!rope || !rope->_goalObj) return std::nullopt;
  const Vec3 p = rope->_goalObj->Position();
  return Vec2{p.x, p.y};
}

}  // namespace rw::game
