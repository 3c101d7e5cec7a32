#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/haptics/vibration_mng.hpp"
#include "game/tools/play_recorder.hpp"
#include "game/tools/stage_reloader.hpp"
#include "game/tools/state_snapshot.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/host/camera_screen_mapper.hpp"
#include "platform/host/data_dir_sync.hpp"
#include "platform/host/physics_debug_source.hpp"
#include "platform/host/ui_pointer_bridge.hpp"
#include "platform/input/input_script_runner.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/services/vibrator_bridge.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

// How a run shows its frames: not at all, into memory (pictures of a headless run), or in
// the desktop window (the browser's canvas on the web).
enum class RunDrawing { None, Software, Window };

struct RunOptions {
  RunDrawing drawing = RunDrawing::None;
  // A run without a window draws a frame only when something asks for it (a screenshot).
  bool drawOnDemand = true;
  // Images and fonts of a run that draws.
  std::filesystem::path assets = "assets";
  // The pointer reaches the interface (buttons, sliders) through the input system; off for
  // runs that only play a stage by the hand.
  bool pointerToInterface = true;
  // The preference store's file; empty for a run that keeps none. A scratch store (the stage
  // tools') is never synced.
  std::filesystem::path storeFile;
  PreferenceStore::Durability storeDurability = PreferenceStore::Durability::Synced;
  // The local services and the file their analytics go to; none when empty.
  std::optional<LocalServiceSettings> services;
  std::filesystem::path eventsFile;
  // Ads shown as placeholders in the scene (runs that draw) instead of the services' headless
  // presenter; with nobody to tap, each closes when its countdown ends.
  bool adPlaceholders = false;
  bool closeAdsWhenCountdownEnds = false;
  // Sound through the system's device, opened when the game first asks for a sound (in a
  // browser, after the first tap); without it the run is silent. Tests give `audio` a
  // backend of their own.
  bool soundDevice = false;
  // The device vibrator the game's vibration calls reach while the run lives; a recording
  // one (API level 26) when none is given.
  std::shared_ptr<VibratorBridge> vibrator;
  // Where a script's screenshot with a bare file name is saved; other names are taken as
  // they are.
  std::filesystem::path screenshotsDir;
  // Authoring tools, each off when empty: plays written as scripts, the --stage file rebuilt
  // when saved (window runs), the state snapshot kept in a file.
  std::filesystem::path recordFile;
  std::filesystem::path reloadStage;
  std::filesystem::path stateFile;
};

// One run of the game, built one way for the program, the stage tools, the tests and the
// benchmarks. It owns every system in lifetime order: the store outlives the scene, the
// scene's objects are destroyed while every system still exists, and each registration ends
// before the system it names. The frame loop runs, in order: the script (when one plays),
// input, the interface's pointer, physics, the services, drawing, the store's end of frame,
// then the authoring tools. Audio plays nothing unless the run has a sound device. Main
// thread only.
class GameRun {
 public:
  explicit GameRun(const RunOptions& options = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // False when the window could not be opened; Error() says why.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // Registers a system the caller owns; it must outlive the run.
  template <class T>
  void Register(T& system) {
    systems_.push_back(scene.Register(system));
  }
  // Destroys every root of the live scene (their components see their destroy hooks).
  void DestroyScene();

  // Plays `script` from the next frame, before the input of each frame; it replaces one that
  // plays. Its taps find interface elements, its `state` reads the state snapshot and its
  // screenshots are saved by this run's drawing.
  InputScriptRunner& StartScript(InputScript script);
  void EndScript() { scriptSlot_.runner.reset(); }
  InputScriptRunner* Script() { return scriptSlot_.runner ? &*scriptSlot_.runner : nullptr; }

  // Runs frames in the window (one per display refresh) or headless at `step`; endless when
  // `frames` is negative, or until `quit` holds after a frame. Returns the frames run.
  long Run(long frames, double step, const std::function<bool()>& quit = {});

  const RunOptions& Options() const { return options_; }
  // The bridge the run installed for the game's vibration calls.
  const std::shared_ptr<VibratorBridge>& Vibrator() const { return vibrator_; }

 private:
  // Holds the script runner once one plays; until then it lets the frame pass.
  class ScriptSlot final : public FrameSystem {
   public:
    void BeginFrame() override {
      if (runner) runner->BeginFrame();
    }
    std::optional<InputScriptRunner> runner;
  };

  RunOptions options_;
  std::string error_;
  std::shared_ptr<VibratorBridge> vibrator_;

 public:
  // In lifetime order: what is declared first is made first and goes last.
  std::unique_ptr<PreferenceStore> store;
  ComponentRegistry registry;
  Scene scene;
  FrameLoop loop{scene};
  Screen screen;
  InputSystem input;
  AppLifecycle lifecycle;
  UiSystem ui{scene};
  UiPointerBridge uiPointer{input, ui};
  PhysicsWorld physics{scene};
  AudioSystem audio;
  PhysicsDebugSource physicsShapes{physics};
  CameraScreenMapper cameraMapper{scene};
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<RenderBackend> backend;
  std::unique_ptr<ImageCache> images;
  std::unique_ptr<TextRasterizer> text;
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<WindowAdPresenter> adPresenter;
  std::unique_ptr<LocalServices> services;
  std::unique_ptr<DataDirSync> storeSync;
  std::unique_ptr<StageReloader> reloader;
  std::unique_ptr<PlayRecorder> recorder;
  std::unique_ptr<StateFileWriter> stateFile;

 private:
  ScriptSlot scriptSlot_;
  VibratorBridgeScope vibratorScope_;
  std::vector<SystemRegistration> systems_;
};

}  // namespace rw::game
