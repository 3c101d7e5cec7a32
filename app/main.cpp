// The game's entry point: window or headless, optionally driven by an input script.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_registry.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/play_recorder.hpp"
#include "game/flow/stage_check.hpp"
#include "game/flow/stage_reloader.hpp"
#include "game/flow/stage_render.hpp"
#include "game/flow/state_snapshot.hpp"
#include "game/game_host.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/registry.hpp"
#include "game/scene_conventions.hpp"
#include "game/sound/sound_cues.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/host/camera_screen_mapper.hpp"
#include "platform/host/command_line.hpp"
#include "platform/host/data_dir.hpp"
#include "platform/host/data_dir_sync.hpp"
#include "platform/host/headless_host.hpp"
#include "platform/host/physics_debug_source.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/host/ui_pointer_bridge.hpp"
#include "platform/host/window_host.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/device_vibrator.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/ui/ui_system.hpp"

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

  const std::filesystem::path dataDir = cl.dataDir.empty() ? rw::DefaultDataDir() : cl.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "ropewrap: cannot create the data directory %s: %s\n",
                 dataDir.string().c_str(), ec.message().c_str());
    return 1;
  }
  if (rw::log::OpenFile(dataDir / "ropewrap.log")) rw::log::InstallCrashHandler();
  rw::log::Lifecycle("ropewrap: data directory " + dataDir.string());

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

  // Stage authoring tools run their own headless games and end the run.
  const std::filesystem::path mainScene = cl.scene.empty() ? assets / "main.json" : cl.scene;
  if (cl.checkStages || !cl.renderStage.empty()) {
    rw::ComponentRegistry registry;
    rw::RegisterPlatformComponents(registry);
    rw::game::RegisterGameComponents(registry);
    if (cl.checkStages)
      return rw::game::CheckStages(registry, mainScene, assets, std::cout, cl.level);
    const std::string failed =
        rw::game::RenderStage(registry, mainScene, assets, cl.renderStage, cl.out);
    if (!failed.empty()) rw::log::Error("render-stage: " + failed);
    return failed.empty() ? 0 : 1;
  }
  // Declared before the scene so it outlives it and writes what is pending at quit.
  rw::PreferenceStore store(dataDir / rw::PreferenceStore::kFileName);
  rw::game::GameHost game;
  // The window plays through the sound device, opened when the game first asks for a sound
  // (in a browser, after the first tap); headless runs stay silent.
  game.audio.SetSoundFiles(assets / "audio", rw::game::SoundEffectNames());
  if (!cl.headless) {
    game.audio.SetOpener(
        [] {
          std::string why;
          std::unique_ptr<rw::AudioBackend> mixer = rw::OpenMixerAudio(why);
          if (!mixer) rw::log::Lifecycle("audio: no sound device (" + why + "); playing silently");
          return mixer;
        },
        rw::kAudioWaitsForGesture);
  }
  rw::ComponentRegistry& registry = game.registry;
  rw::Scene& scene = game.scene;
  rw::FrameLoop& loop = game.loop;
  rw::InputSystem& input = game.input;
  rw::UiSystem& ui = game.ui;

  // The view, the window and the renderer come first: the scene's components look them up.
  rw::Screen& screen = game.screen;
  std::unique_ptr<rw::SdlWindow> window;
  std::unique_ptr<rw::RenderBackend> backend;
  const bool drawsFrames = !cl.headless || !cl.screenshot.empty() || !cl.script.empty();
  if (!cl.headless) {
    window = std::make_unique<rw::SdlWindow>(screen);
    if (!window->Ok()) {
      rw::log::Error("ropewrap: " + window->Error() + " (--headless runs without a window)");
      return 1;
    }
    backend = std::make_unique<rw::SdlRenderer>(*window);
  } else if (drawsFrames) {
    backend = std::make_unique<rw::SoftwareRenderer>();  // a headless run that saves frames
  } else {
    backend = std::make_unique<rw::NullRenderer>();
  }
  rw::ImageCache images(assets);
  rw::TextRasterizer text(rw::TextRasterizer::DefaultFontPaths(assets));
  rw::RenderSystem render(scene, *backend, &images, &text);
  // Headless frames are drawn only when a screenshot (or another reader) asks for them.
  render.SetDrawOnDemand(cl.headless);
  game.Register(render);
  if (!cl.screenshot.empty() && cl.atFrame)
    render.ScheduleScreenshot(cl.screenshot, static_cast<uint64_t>(*cl.atFrame));
  else if (!cl.screenshot.empty())
    rw::log::Error(
        "ropewrap: --screenshot without --at-frame saves nothing; the script's screenshot "
        "command saves pictures of a scripted run");
  input.SetScreenSize(screen.Size());  // headless runs too: touches are clamped to the view
  if (window) {
    window->AddEventListener([&](const SDL_Event& event) {
      input.SetScreenSize(screen.Size());
      input.HandleSdlEvent(event);
    });
  }
  rw::CameraScreenMapper cameraMapper(scene);
  // The script plays before the input system so that its events land in the same frame.
  std::optional<rw::InputScriptRunner> scriptRunner;
  if (inputScript) {
    scriptRunner.emplace(scene, input, std::move(*inputScript));
    scriptRunner->SetScreenMapper(&cameraMapper);
    scriptRunner->SetTapResolver([&ui](std::string_view name) { return ui.ScreenCentreOf(name); });
    // Saved once this frame is drawn; a failure is logged and fails the run.
    scriptRunner->SetStateProvider([&scene] { return rw::game::StateSnapshot(scene); });
    scriptRunner->SetScreenshotTaker([&render, shots = dataDir / "screenshots"](
                                         const std::filesystem::path& file, std::string& why) {
      const std::filesystem::path path = rw::ScriptScreenshotPath(file, shots);
      std::error_code ec;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
      if (ec) {
        why = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
      }
      render.RequestScreenshot(path);
      return true;
    });
    loop.AddSystemBefore(*scriptRunner, input);
  }
  rw::PhysicsDebugSource physicsShapes(game.physics);
  game.Register<rw::DebugShapeSource>(physicsShapes);
  game.Register(store);

  // The outside services, before the scene so that its components find them.
  // Runs that draw show the ads as placeholders in the scene; the player (or the script's
  // "tap AdClose") closes them, and a run with nobody to tap closes each when its countdown
  // ends. Runs that draw nothing use the services' headless presenter, which does the same.
  std::unique_ptr<rw::WindowAdPresenter> adPresenter;
  if (drawsFrames) {
    adPresenter =
        std::make_unique<rw::WindowAdPresenter>(scene, std::string(rw::game::kTapableTag));
    adPresenter->SetCloseWhenCountdownEnds(!window && !scriptRunner);
  }
  const rw::LocalServiceSettings serviceSettings = rw::LoadLocalServiceSettings(cl.services);
  rw::LocalServices services(scene, serviceSettings, dataDir / "events.jsonl", adPresenter.get());
  // The desktop has no vibrator: the bridge records the device calls the game makes. The
  // browser vibrates the phone.
  rw::game::VibrationMng::SetBridge(rw::MakeDeviceVibrator(
      static_cast<int>(serviceSettings.vibrator.apiLevel), serviceSettings.vibrator.supported));
  loop.AddSystem(services);

  const std::filesystem::path scenePath = cl.scene.empty() ? assets / "main.json" : cl.scene;
  if (std::filesystem::exists(scenePath)) {
    if (rw::IsDemoScene(scenePath, assets)) rw::RegisterDemoComponents(registry);
    rw::SceneLoader loader(scene, registry);
    if (!loader.LoadFile(scenePath).Ok()) return 1;
    if (!ApplyGameOptions(cl, scene, loader)) return 1;
    ApplyDebugPanel(cl, scene);
  } else {
    rw::log::Lifecycle("ropewrap: no main scene at " + scenePath.string() +
                       "; running an empty scene");
  }

  const auto began = std::chrono::steady_clock::now();
  // Drawing reads what the frame's logic left; the store writes what every system changed.
  loop.AddSystem(render);
  rw::DataDirSync storeSync(store);
  loop.AddSystem(storeSync);
  // Stage authoring: the --stage file reloads when saved in the window; --record writes plays.
  std::optional<rw::game::StageReloader> reloader;
  if (window && !cl.stage.empty()) {
    reloader.emplace(scene, registry, cl.stage);
    loop.AddSystem(*reloader);
  }
  std::optional<rw::game::PlayRecorder> recorder;
  if (!cl.record.empty()) {
    recorder.emplace(scene, input, cameraMapper, cl.record);
    loop.AddSystem(*recorder);
  }
  std::optional<rw::game::StateFileWriter> stateFile;
  if (!cl.stateFile.empty()) {
    stateFile.emplace(scene, cl.stateFile);
    loop.AddSystem(*stateFile);
  }
  long ran = 0;
  if (window) {
    // A script that ran to its end leaves the window open; quit or a failure closes it.
    rw::WindowHost host(loop, *window, &render);
    ran = host.Run(cl.frames ? *cl.frames : -1, [&] {
      return scriptRunner && (scriptRunner->QuitRequested() || scriptRunner->Failed());
    });
  } else {
    // With a script the run lasts until it ends or quits, and a screenshot run until its
    // picture, unless --frames says otherwise.
    const long frames = cl.frames ? *cl.frames : scriptRunner ? -1 : cl.atFrame ? *cl.atFrame : 600;
    rw::HeadlessHost host(loop);
    ran = host.Run(frames, cl.step, [&] { return scriptRunner && scriptRunner->Finished(); });
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - began);
  rw::log::Lifecycle(std::string(window ? "window" : "headless") + ": ran " + std::to_string(ran) +
                     " frames (" + std::to_string(scene.Time()) + " s of game time) in " +
                     std::to_string(ms.count()) + " ms");
  if (scriptRunner && !scriptRunner->Finished())
    rw::log::Lifecycle("ropewrap: --frames ended the run before the input script did");

  int failedShots = render.FailedScreenshots();
  for (const auto& path : render.PendingScreenshots()) {
    rw::log::Error("screenshot: the run ended before its frame; nothing was saved to " +
                   path.string());
    ++failedShots;
  }
  // Components see their destroy hooks while the host systems still exist.
  for (const rw::ObjectRef& root : scene.Roots()) scene.Destroy(root);
  if (scriptRunner && scriptRunner->Failed()) return 1;
  return failedShots > 0 ? 1 : 0;
}
