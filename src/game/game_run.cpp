#include "game/game_run.hpp"

#include <system_error>
#include <utility>

#include "game/registry.hpp"
#include "game/scene_conventions.hpp"
#include "game/sound/sound_cues.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/host/command_line.hpp"
#include "platform/host/headless_host.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/host/window_host.hpp"
#include "platform/log/log.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/software_renderer.hpp"

namespace rw::game {

namespace {

std::shared_ptr<VibratorBridge> BridgeFor(const RunOptions& options) {
  if (options.vibrator) return options.vibrator;
  return std::make_shared<RecordingVibratorBridge>(26);
}

}  // namespace

GameRun::GameRun(const RunOptions& options)
    : options_(options), vibrator_(BridgeFor(options)), vibratorScope_(vibrator_) {
  RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  DefineGameLayers(scene);

  // The view, the window and the drawing come first: the scene's components look them up.
  Register(screen);
  Register(input);
  input.SetClock([this] { return scene.Time(); });
  Register(lifecycle);
  Register(audio);
  audio.SetSoundFiles(options.assets / "audio", SoundEffectNames());
  if (options.soundDevice) {
    audio.SetOpener(
        [] {
          std::string why;
          std::unique_ptr<AudioBackend> mixer = OpenMixerAudio(why);
          if (!mixer) log::Lifecycle("audio: no sound device (" + why + "); playing silently");
          return mixer;
        },
        kAudioWaitsForGesture);
  } else {
    audio.SetBackend(std::make_unique<NullAudio>());
  }
  loop.AddSystem(scriptSlot_);
  loop.AddSystem(input);
  if (options.pointerToInterface) loop.AddSystem(uiPointer);
  loop.AddSystem(physics);

  if (options.drawing == RunDrawing::Window) {
    window = std::make_unique<SdlWindow>(screen);
    if (!window->Ok()) {
      error_ = window->Error();
      window.reset();
      return;
    }
    backend = std::make_unique<SdlRenderer>(*window);
  } else if (options.drawing == RunDrawing::Software) {
    backend = std::make_unique<SoftwareRenderer>();
  } else {
    backend = std::make_unique<NullRenderer>();
  }
  // Opened once the window is there, so a run that cannot open one leaves no store behind.
  if (!options.storeFile.empty())
    store = std::make_unique<PreferenceStore>(options.storeFile, options.storeDurability);
  images = std::make_unique<ImageCache>(options.assets);
  text = std::make_unique<TextRasterizer>(TextRasterizer::DefaultFontPaths(options.assets));
  render = std::make_unique<RenderSystem>(scene, *backend, images.get(), text.get());
  render->SetDrawOnDemand(!window && options.drawOnDemand);
  Register(*render);
  // Touches are clamped to the view, in headless runs too.
  input.SetScreenSize(screen.Size());
  if (window) {
    window->AddEventListener([this](const SDL_Event& event) {
      input.SetScreenSize(screen.Size());
      input.HandleSdlEvent(event);
    });
  }
  Register<DebugShapeSource>(physicsShapes);
  if (store) Register(*store);

  // The outside services, before the scene is loaded so that its components find them.
  if (options.services) {
    if (options.adPlaceholders) {
      adPresenter = std::make_unique<WindowAdPresenter>(scene, std::string(kTapableTag));
      adPresenter->SetCloseWhenCountdownEnds(options.closeAdsWhenCountdownEnds);
    }
    services = std::make_unique<LocalServices>(scene, *options.services, options.eventsFile,
                                               adPresenter.get());
    loop.AddSystem(*services);
  }

  // Drawing reads what the frame's logic left; the store writes what every system changed.
  loop.AddSystem(*render);
  if (store) {
    storeSync = std::make_unique<DataDirSync>(*store);
    loop.AddSystem(*storeSync);
  }
  if (window && !options.reloadStage.empty()) {
    reloader = std::make_unique<StageReloader>(scene, registry, options.reloadStage);
    loop.AddSystem(*reloader);
  }
  if (!options.recordFile.empty()) {
    recorder = std::make_unique<PlayRecorder>(scene, loop, input, cameraMapper, options.recordFile);
    loop.AddSystem(*recorder);
  }
  if (!options.stateFile.empty()) {
    stateFile = std::make_unique<StateFileWriter>(scene, options.stateFile);
    loop.AddSystem(*stateFile);
  }
}

GameRun::~GameRun() {
  DestroyScene();
}

void GameRun::DestroyScene() {
  for (const ObjectRef& root : scene.Roots()) scene.Destroy(root);
}

InputScriptRunner& GameRun::StartScript(InputScript script) {
  InputScriptRunner& runner = scriptSlot_.runner.emplace(scene, input, std::move(script));
  runner.SetScreenMapper(&cameraMapper);
  runner.SetTapResolver([this](std::string_view name) { return ui.ScreenCentreOf(name); });
  runner.SetStateProvider([this] { return StateSnapshot(scene); });
  // Saved once this frame is drawn; a failure is logged and fails the run.
  runner.SetScreenshotTaker([this](const std::filesystem::path& file, std::string& why) {
    const std::filesystem::path path = options_.screenshotsDir.empty()
                                           ? file
                                           : ScriptScreenshotPath(file, options_.screenshotsDir);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      why = "cannot create " + path.parent_path().string() + ": " + ec.message();
      return false;
    }
    render->RequestScreenshot(path);
    return true;
  });
  return runner;
}

long GameRun::Run(long frames, double step, const std::function<bool()>& quit) {
  if (window) {
    WindowHost host(loop, *window, render.get());
    // A recorded play replays headless frame for frame only when its frames had the replay's
    // step, not the real times between them.
    if (recorder) {
      host.SetFixedStep(PlayRecorder::kFrameStep);
      log::Info("record: the window runs at a fixed step of 1/60 s while it records");
    }
    return host.Run(frames, quit);
  }
  HeadlessHost host(loop);
  return host.Run(frames, step, quit);
}

}  // namespace rw::game
