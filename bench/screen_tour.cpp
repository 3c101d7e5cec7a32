#include "screen_tour.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/game_run.hpp"
#include "game/tools/stage_check.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/store/preference_store.hpp"

namespace rw::bench {
namespace {

namespace fs = std::filesystem;
using game::GameStatus;

const fs::path kAssets = ROPEWRAP_SOURCE_DIR "/assets";
constexpr float kFrame = 1.0f / 60;

// As many stages as the main scene lists (0 when it cannot be read; the tour then says why).
// Asked while the benchmarks register, before this file's globals may be set up.
int StageCount() {
  static const int count = static_cast<int>(
      game::ReadStageList(fs::path(ROPEWRAP_SOURCE_DIR "/assets/main.json")).files.size());
  return count;
}

fs::path ScratchDir() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir = fs::temp_directory_path() / ("ropewrap-tour-" + std::to_string(stamp));
  fs::create_directories(dir);
  return dir;
}

game::RunOptions TourOptions(const fs::path& scratch) {
  game::RunOptions options;
  options.drawing = game::RunDrawing::Software;
  options.assets = kAssets;
  options.storeFile = scratch / PreferenceStore::kFileName;
  options.services = InstantLocalServices(1, 1);
  options.eventsFile = scratch / "events.jsonl";
  options.adPlaceholders = true;
  return options;
}

// The game as the program runs it headless with a script: the software renderer drawing
// on demand, the ad placeholders in the scene, instant local services, a scratch store.
struct Tour {
  Tour() : scratch(ScratchDir()), run(TourOptions(scratch)) {}
  ~Tour() {
    run.EndScript();
    run.DestroyScene();
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }

  game::GameManager* Game() { return run.scene.FindComponent<game::GameManager>(); }
  GameStatus Status() { return Game()->GetGameStatus(); }
  bool Playing() { return Status() == GameStatus::PlayInGame && !Game()->IsStartingGame(); }

  void Step(double seconds = kFrame) {
    const double end = run.scene.Time() + seconds - kFrame / 2;
    do run.loop.Step(kFrame);
    while (run.scene.Time() < end);
  }
  // Frames until `done` holds; false when it did not within `seconds`.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = run.scene.Time() + seconds;
    while (!done()) {
      if (run.scene.Time() > end) return false;
      run.loop.Step(kFrame);
    }
    return true;
  }
  bool Tap(std::string_view name) {
    const std::optional<Vec2> at = run.ui.ScreenCentreOf(name);
    if (!at) return false;
    run.input.InjectMouseDown(*at);
    run.loop.Step(kFrame);
    run.input.InjectMouseUp(*at);
    run.loop.Step(kFrame);
    return true;
  }
  void Capture(std::string name) {
    run.render->RequestDrawnFrame();
    run.loop.Step(kFrame);
    screens.push_back({std::move(name), run.render->LastDrawList()});
  }
  bool PlayScript(const fs::path& file) {
    std::string why;
    std::optional<InputScript> script = LoadInputScript(file, why);
    if (!script) return false;
    InputScriptRunner& runner = run.StartScript(std::move(*script));
    const bool ended = RunUntil([&] { return runner.Finished(); }, 60);
    const bool ok = ended && !runner.Failed();
    run.EndScript();
    return ok;
  }
  // A stage start from the flow: through the fades and any interstitial, which is captured
  // the first time it shows and then closed as a player would.
  bool ReachPlay() {
    return RunUntil(
        [&] {
          if (run.ui.ScreenCentreOf(WindowAdPresenter::kFullscreenName)) {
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
    SceneLoader loader(run.scene, run.registry);
    const SceneFileResult loaded = loader.LoadFile(kAssets / "main.json");
    if (!loaded.Ok()) return loaded.error;
    const game::StageList stages = game::ReadStageList(kAssets / "main.json");
    if (!stages.error.empty()) return "the stage list: " + stages.error;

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
    for (int level = 2; level <= StageCount(); ++level) {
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
  game::GameRun run;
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
  for (int i = 1; i <= StageCount(); ++i) {
    std::snprintf(name, sizeof name, "stage%02d", i);
    names.emplace_back(name);
  }
  for (const char* n : {"success_panel", "interstitial", "fail_panel", "stage_list"})
    names.emplace_back(n);
  return names;
}

}  // namespace rw::bench
