#include "screen_tour.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_check.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/game_host.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/scene_conventions.hpp"
#include "platform/host/camera_screen_mapper.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/services/vibrator_bridge.hpp"
#include "platform/store/preference_store.hpp"

namespace rw::bench {
namespace {

namespace fs = std::filesystem;
using game::GameStatus;

const fs::path kAssets = ROPEWRAP_SOURCE_DIR "/assets";
constexpr float kFrame = 1.0f / 60;
constexpr int kStages = 30;

fs::path ScratchDir() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir = fs::temp_directory_path() / ("ropewrap-tour-" + std::to_string(stamp));
  fs::create_directories(dir);
  return dir;
}

// Holds the input script while one plays; lets the frame pass otherwise.
class ScriptSlot final : public FrameSystem {
 public:
  void BeginFrame() override {
    if (runner) runner->BeginFrame();
  }
  std::optional<InputScriptRunner> runner;
};

// The game as the program runs it headless with a script: the software renderer drawing
// on demand, the ad placeholders in the scene, instant local services, a scratch store.
struct Tour {
  Tour()
      : scratch(ScratchDir()),
        store(scratch / PreferenceStore::kFileName),
        images(kAssets),
        text(TextRasterizer::DefaultFontPaths(kAssets)),
        ads(host.scene, std::string(game::kTapableTag)),
        services(host.scene, InstantLocalServices(1, 1), scratch / "events.jsonl", &ads),
        mapper(host.scene) {
    game::VibrationMng::SetBridge(std::make_shared<RecordingVibratorBridge>(26));
    render.SetDrawOnDemand(true);
    host.Register(render);
    host.Register(store);
    host.loop.AddSystemBefore(slot, host.input);
    host.loop.AddSystem(services);
  }
  ~Tour() {
    slot.runner.reset();
    host.DestroyScene();
    game::VibrationMng::SetBridge(nullptr);
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }

  game::GameManager* Game() { return host.scene.FindComponent<game::GameManager>(); }
  GameStatus Status() { return Game()->GetGameStatus(); }
  bool Playing() { return Status() == GameStatus::PlayInGame && !Game()->IsStartingGame(); }

  void Step(double seconds = kFrame) {
    const double end = host.scene.Time() + seconds - kFrame / 2;
    do host.loop.Step(kFrame);
    while (host.scene.Time() < end);
  }
  // Frames until `done` holds; false when it did not within `seconds`.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = host.scene.Time() + seconds;
    while (!done()) {
      if (host.scene.Time() > end) return false;
      host.loop.Step(kFrame);
    }
    return true;
  }
  bool Tap(std::string_view name) {
    const std::optional<Vec2> at = host.ui.ScreenCentreOf(name);
    if (!at) return false;
    host.input.InjectMouseDown(*at);
    host.loop.Step(kFrame);
    host.input.InjectMouseUp(*at);
    host.loop.Step(kFrame);
    return true;
  }
  void Capture(std::string name) {
    render.RequestDrawnFrame();
    host.loop.Step(kFrame);
    screens.push_back({std::move(name), render.LastDrawList()});
  }
  bool PlayScript(const fs::path& file) {
    std::string why;
    std::optional<InputScript> script = LoadInputScript(file, why);
    if (!script) return false;
    slot.runner.emplace(host.scene, host.input, std::move(*script));
    slot.runner->SetScreenMapper(&mapper);
    const bool ended = RunUntil([&] { return slot.runner->Finished(); }, 60);
    const bool ok = ended && !slot.runner->Failed();
    slot.runner.reset();
    return ok;
  }
  // A stage start from the flow: through the fades and any interstitial, which is captured
  // the first time it shows and then closed as a player would.
  bool ReachPlay() {
    return RunUntil(
        [&] {
          if (host.ui.ScreenCentreOf(WindowAdPresenter::kFullscreenName)) {
            if (!sawInterstitial) {
              sawInterstitial = true;
              Step(0.5);
              Capture("interstitial");
            }
            Tap(WindowAdPresenter::kCloseName);
          }
          return Playing();
        },
        60);
  }
  std::string StageName() {
    char name[16];
    std::snprintf(name, sizeof name, "stage%02d", Game()->CurrentTemplateNumber());
    return name;
  }

  std::string Play() {
    SceneLoader loader(host.scene, host.registry);
    const SceneFileResult loaded = loader.LoadFile(kAssets / "main.json");
    if (!loaded.Ok()) return loaded.error;
    host.loop.AddSystem(render);
    host.loop.AddSystem(store);
    const game::StageList stages = game::ReadStageList(kAssets / "main.json");
    if (!stages.error.empty() || stages.files.size() != kStages) return "the stage list";

    Step(2);
    Capture("title");
    if (!Tap("StartButton") || !ReachPlay()) return "the first stage never began";
    Capture(StageName());
    const fs::path first = stages.files[static_cast<size_t>(Game()->CurrentTemplateNumber() - 1)];
    if (!PlayScript(game::SolutionFileOf(first))) return "the first stage's solution";
    if (!RunUntil([&] { return Status() == GameStatus::ResultSuccess; }, 10))
      return "the first stage was not cleared";
    Step(4);  // the rope winds back, the camera zooms out, the panel comes in
    Capture("success_panel");
    for (int level = 2; level <= kStages; ++level) {
      Game()->DebugGotoStage(level);
      if (!ReachPlay()) return "stage level " + std::to_string(level) + " never began";
      Capture(StageName());
    }
    // Failed the way a fail object fails it: the count climbs until the fail sequence runs.
    game::StageManager* stage = Game()->CurrentStage().Get();
    if (!RunUntil(
            [&] {
              stage->AddFailCount();
              return Status() == GameStatus::ResultFail;
            },
            10))
      return "the last stage did not fail";
    Step(3);
    Capture("fail_panel");
    if (!Tap("FailList")) return "the fail panel has no FailList";
    Step(1);
    Capture("stage_list");
    if (!sawInterstitial) return "no interstitial was shown";
    return {};
  }

  fs::path scratch;
  PreferenceStore store;
  game::GameHost host;
  ImageCache images;
  TextRasterizer text;
  SoftwareRenderer backend;
  RenderSystem render{host.scene, backend, &images, &text};
  WindowAdPresenter ads;
  LocalServices services;
  CameraScreenMapper mapper;
  ScriptSlot slot;
  std::vector<TourScreen> screens;
  bool sawInterstitial = false;
};

struct Played {
  std::vector<TourScreen> screens;
  std::string error;
};

const Played& Result() {
  static const Played played = [] {
    Played p;
    Tour tour;
    p.error = tour.Play();
    if (p.error.empty())
      p.screens = std::move(tour.screens);
    else
      std::fprintf(stderr, "screen tour: %s\n", p.error.c_str());
    return p;
  }();
  return played;
}

}  // namespace

const std::vector<TourScreen>& RealScreens() {
  return Result().screens;
}
const std::string& TourError() {
  return Result().error;
}

std::vector<std::string> RealScreenNames() {
  std::vector<std::string> names = {"title"};
  char name[16];
  for (int i = 1; i <= kStages; ++i) {
    std::snprintf(name, sizeof name, "stage%02d", i);
    names.emplace_back(name);
  }
  for (const char* n : {"success_panel", "interstitial", "fail_panel", "stage_list"})
    names.emplace_back(n);
  return names;
}

}  // namespace rw::bench
