// The game's entry point: window or headless, optionally driven by an input script.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_registry.hpp"
#include "game/flow/game_manager.hpp"
#include "game/game_run.hpp"
#include "game/registry.hpp"
#include "game/tools/play_replay.hpp"
#include "game/tools/stage_check.hpp"
#include "game/tools/stage_probe.hpp"
#include "game/tools/stage_render.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "platform/host/command_line.hpp"
#include "platform/host/data_dir.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/input/input_script.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/device_vibrator.hpp"
#include "platform/store/preference_store.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

#ifndef ROPEWRAP_ASSETS_DIR
#define ROPEWRAP_ASSETS_DIR "assets"
#endif

namespace {

std::filesystem::path ResolveAssets(const rw::CommandLine& cl) {
  if (!cl.assetsDir.empty()) return cl.assetsDir;
  return ROPEWRAP_ASSETS_DIR;
}

// The run's own choices on top of the main scene: a stage file played as the test stage, and
// the level the run starts at.
bool ApplyGameOptions(const rw::CommandLine& cl, rw::Scene& scene, rw::SceneLoader& loader) {
  auto* game = scene.FindComponent<rw::game::GameManager>();
  if (!game) {
    if (!cl.stage.empty() || cl.level)
      rw::log::Error("ropewrap: --stage and --level need a main scene with a GameManager");
    return cl.stage.empty() && !cl.level;
  }
  if (cl.level) game->SetStartLevelOverride(*cl.level);
  if (cl.stage.empty()) return true;
  rw::SceneFileOptions options;
  options.asTemplate = true;
  options.uniqueNames = true;
  const rw::SceneFileResult loaded = loader.LoadFile(cl.stage, options);
  if (!loaded.Ok()) return false;  // the loader has said what is wrong
  game->_testStage = scene.Instantiate(loaded.Root());
  rw::log::Info("ropewrap: playing the stage " + cl.stage.string());
  return true;
}

// A probe worker's terminal shows errors only: every play it makes logs its script.
class ErrorsToTerminal final : public rw::log::Sink {
 public:
  void Write(rw::log::Level level, std::string_view line) override {
    if (level == rw::log::Level::Error)
      std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(line.size()), line.data());
  }
};

// The cores this process may run on (a `taskset` or a container limits them), at least one.
int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int RunProbe(const rw::CommandLine& cl, const rw::ComponentRegistry& registry,
             const std::filesystem::path& mainScene, const std::filesystem::path& assets,
             const std::filesystem::path& dataDir, const char* argv0) {
  std::vector<rw::game::ProbeFamily> families;
  for (const std::string& name : cl.probeFamilies)
    families.push_back(*rw::game::ProbeFamilyFromName(name));
  if (families.empty()) families = rw::game::ProbeOptions{}.families;
  if (cl.probeWorker)
    return rw::game::ProbeWorker(registry, mainScene, assets, std::cout, cl.probeWorker->first,
                                 cl.probeWorker->second, families, cl.level);
  rw::game::ProbeOptions options;
  options.families = families;
  options.only = cl.level;
  options.reportOnly = cl.depthReportOnly;
  options.jobs = cl.jobs ? static_cast<int>(*cl.jobs) : UsableCores();
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv0;
  options.workerCommand = {self.string(),   "--scene",    mainScene.string(), "--assets",
                           assets.string(), "--data-dir", dataDir.string()};
  return rw::game::ProbeStages(mainScene, std::cout, options);
}

// --debug-panel: the HUD's debug panel on for this run (the main scene ships with it off). The
// HUD reads its switches when it is first shown, which is after this.
void ApplyDebugPanel(const rw::CommandLine& cl, rw::Scene& scene) {
  if (!cl.debugPanel) return;
  rw::SceneObject* hud = scene.Find("Interface/HUD");
  auto* view = hud ? hud->GetComponent<rw::game::InGameUIView>() : nullptr;
  if (!view) {
    rw::log::Error("ropewrap: --debug-panel needs an InGameUIView on Interface/HUD");
    return;
  }
  view->SetDebugMode(true);
}

// The data directory, made if missing, with the log file in it; nothing when it cannot be made.
std::optional<std::filesystem::path> OpenDataDir(const rw::CommandLine& cl) {
  const std::filesystem::path dataDir = cl.dataDir.empty() ? rw::DefaultDataDir() : cl.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "ropewrap: cannot create the data directory %s: %s\n",
                 dataDir.string().c_str(), ec.message().c_str());
    return std::nullopt;
  }
  if (cl.probeWorker) {
    // Workers keep out of the log file the probe itself writes.
    rw::log::SetTerminal(false);
    rw::log::AddSink(std::make_shared<ErrorsToTerminal>());
  } else if (rw::log::OpenFile(dataDir / "ropewrap.log")) {
    rw::log::InstallCrashHandler();
  }
  rw::log::Lifecycle("ropewrap: data directory " + dataDir.string());

  return dataDir;
}

// Stage authoring tools run their own headless games; their exit code ends the run.
int RunAuthoringTool(const rw::CommandLine& cl, const std::filesystem::path& mainScene,
                     const std::filesystem::path& assets, const std::filesystem::path& dataDir,
                     const char* argv0) {
  rw::ComponentRegistry registry;
  rw::RegisterPlatformComponents(registry);
  rw::game::RegisterGameComponents(registry);
  if (cl.checkStages)
    return rw::game::CheckStages(registry, mainScene, assets, std::cout, cl.level,
                                 {.depthReportOnly = cl.depthReportOnly});
  if (cl.probeStages) return RunProbe(cl, registry, mainScene, assets, dataDir, argv0);
  if (!cl.replay.empty())
    return rw::game::ReplayRecording(registry, mainScene, assets, cl.stage, cl.level, cl.replay,
                                     std::cout);
  const std::string failed =
      rw::game::RenderStage(registry, mainScene, assets, cl.renderStage, cl.out);
  if (!failed.empty()) rw::log::Error("render-stage: " + failed);
  return failed.empty() ? 0 : 1;
}

// What the command line asks of the run.
rw::game::RunOptions RunOptionsFor(const rw::CommandLine& cl, const std::filesystem::path& dataDir,
                                   const std::filesystem::path& assets, bool scripted) {
  const bool drawsFrames = !cl.headless || !cl.screenshot.empty() || scripted;
  const rw::LocalServiceSettings serviceSettings = rw::LoadLocalServiceSettings(cl.services);
  rw::game::RunOptions options;
  options.drawing = !cl.headless  ? rw::game::RunDrawing::Window
                    : drawsFrames ? rw::game::RunDrawing::Software  // a run that saves frames
                                  : rw::game::RunDrawing::None;
  options.assets = assets;
  options.storeFile = dataDir / rw::PreferenceStore::kFileName;
  options.services = serviceSettings;
  options.eventsFile = dataDir / "events.jsonl";
  // Runs that draw show the ads as placeholders in the scene; the player (or the script's
  // "tap AdClose") closes them, and a run with nobody to tap closes each when its countdown
  // ends. Runs that draw nothing use the services' headless presenter, which does the same.
  options.adPlaceholders = drawsFrames;
  options.closeAdsWhenCountdownEnds = cl.headless && !scripted;
  // The desktop has no vibrator: the bridge records the device calls the game makes. The
  // browser vibrates the phone.
  options.vibrator = rw::MakeDeviceVibrator(static_cast<int>(serviceSettings.vibrator.apiLevel),
                                            serviceSettings.vibrator.supported);
  // The window plays through the sound device; headless runs stay silent.
  options.soundDevice = !cl.headless;
  options.screenshotsDir = dataDir / "screenshots";
  // Stage authoring: the --stage file reloads when saved in the window; --record writes plays.
  options.reloadStage = cl.stage;
  options.recordFile = cl.record;
  options.stateFile = cl.stateFile;
  return options;
}

// The main scene with the run's own choices; false when it could not be loaded.
bool LoadScene(const rw::CommandLine& cl, rw::game::GameRun& run,
               const std::filesystem::path& assets, rw::SceneParseAhead& parsed) {
  const std::filesystem::path scenePath = cl.scene.empty() ? assets / "main.json" : cl.scene;
  if (std::filesystem::exists(scenePath)) {
    if (rw::IsDemoScene(scenePath, assets)) rw::RegisterDemoComponents(run.registry);
    rw::SceneLoader loader(run.scene, run.registry);
    loader.UseParsedAhead(&parsed);
    if (!loader.LoadFile(scenePath).Ok()) return false;
    if (!ApplyGameOptions(cl, run.scene, loader)) return false;
    ApplyDebugPanel(cl, run.scene);
  } else {
    rw::log::Lifecycle("ropewrap: no main scene at " + scenePath.string() +
                       "; running an empty scene");
  }
  return true;
}

// Runs the frames the command line asks for and says how it went; the exit code.
int Play(const rw::CommandLine& cl, rw::game::GameRun& run, rw::InputScriptRunner* script) {
  const auto began = std::chrono::steady_clock::now();
  // A script that ran to its end leaves the window open; quit or a failure closes it. Headless,
  // a script run lasts until the script ends or quits, and a screenshot run until its
  // picture, unless --frames says otherwise.
  const bool windowed = run.window != nullptr;
  const long frames = cl.frames    ? *cl.frames
                      : windowed   ? -1
                      : script     ? -1
                      : cl.atFrame ? *cl.atFrame
                                   : 600;
  // By value: in the browser the frames outlive this function's stack frame.
  const long ran = run.Run(frames, cl.step, [script, windowed] {
    if (!script) return false;
    return windowed ? script->QuitRequested() || script->Failed() : script->Finished();
  });
  // A tenth of a millisecond: a short headless run takes only a few milliseconds.
  const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - began;
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", ms.count());
  rw::log::Lifecycle(std::string(windowed ? "window" : "headless") + ": ran " +
                     std::to_string(ran) + " frames (" + std::to_string(run.scene.Time()) +
                     " s of game time) in " + took + " ms");
  if (script && !script->Finished())
    rw::log::Lifecycle("ropewrap: --frames ended the run before the input script did");

  int failedShots = run.render->FailedScreenshots();
  for (const auto& path : run.render->PendingScreenshots()) {
    rw::log::Error("screenshot: the run ended before its frame; nothing was saved to " +
                   path.string());
    ++failedShots;
  }
  // Components see their destroy hooks while the run's systems still exist.
  run.DestroyScene();
  if (script && script->Failed()) return 1;
  return failedShots > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = rw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "ropewrap: %s (ropewrap --help lists the options)\n", error.c_str());
    return 2;
  }
  rw::CommandLine& cl = *parsed;
  if (cl.help) {
    std::printf("%s", rw::CommandLineUsage().c_str());
    return 0;
  }
  rw::log::SetVerbose(cl.verbose);

  const std::optional<std::filesystem::path> dataDir = OpenDataDir(cl);
  if (!dataDir) return 1;
  if (cl.atFrame && *cl.atFrame < 1) {
    std::fprintf(stderr, "ropewrap: --at-frame counts frames from 1\n");
    return 2;
  }

  const std::filesystem::path assets = ResolveAssets(cl);
  if (!rw::ResolveInputFiles(cl, assets, error)) {
    rw::log::Error("ropewrap: " + error);
    return 1;
  }

  // A bad script is reported before anything is loaded.
  std::optional<rw::InputScript> inputScript;
  if (!cl.script.empty()) {
    inputScript = rw::LoadInputScript(cl.script, error);
    if (!inputScript) {
      rw::log::Error("input script " + error);
      return 1;
    }
  }

  const std::filesystem::path mainScene = cl.scene.empty() ? assets / "main.json" : cl.scene;
  if (!cl.replay.empty() && cl.stage.empty()) {
    rw::log::Error("ropewrap: --replay needs --stage FILE, the stage the play was recorded on");
    return 1;
  }
  if (cl.checkStages || cl.probeStages || !cl.renderStage.empty() || !cl.replay.empty())
    return RunAuthoringTool(cl, mainScene, assets, *dataDir, argv[0]);

  // The main scene and its stage templates are parsed while the window opens.
  rw::SceneParseAhead parsedAhead(mainScene);
  rw::game::GameRun run(RunOptionsFor(cl, *dataDir, assets, inputScript.has_value()));
  if (!run.Ok()) {
    rw::log::Error("ropewrap: " + run.Error() + " (--headless runs without a window)");
    return 1;
  }
  if (!cl.screenshot.empty() && cl.atFrame)
    run.render->ScheduleScreenshot(cl.screenshot, static_cast<uint64_t>(*cl.atFrame));
  else if (!cl.screenshot.empty())
    rw::log::Error(
        "ropewrap: --screenshot without --at-frame saves nothing; the script's screenshot "
        "command saves pictures of a scripted run");
  rw::InputScriptRunner* script = inputScript ? &run.StartScript(std::move(*inputScript)) : nullptr;
  if (!LoadScene(cl, run, assets, parsedAhead)) return 1;
  return Play(cl, run, script);
}
