#pragma once

// The game's main scene run headless the way the game runs it: the real screens, the flow,
// the local services (instant, in lockstep), the store in a fresh data directory, physics,
// input with the mouse stand-in and the interface's pointer. Frames are 1/60 s.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/game_run.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/services/services_fixture.hpp"
#include "game/tools/state_snapshot.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/services/vibrator_bridge.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/ui/ui_system.hpp"

#ifndef ROPEWRAP_SOURCE_DIR
#define ROPEWRAP_SOURCE_DIR "."
#endif

namespace rw::test {

class GameFixture {
 public:
  static constexpr float kFrame = 1.0f / 60;

  // `prepare` runs after the scene has loaded and before its first frame.
  // `adPlaceholders` shows the ads on screen as the window does, where they take the touches
  // (closed by a tap on their close button); otherwise they close themselves unseen.
  explicit GameFixture(const LocalServiceSettings& settings = InstantServices(),
                       const std::function<void(GameFixture&)>& prepare = {},
                       bool adPlaceholders = false)
      : run(Options(settings, dir, vibrator, adPlaceholders)) {
    SceneLoader loader(*scene, registry);
    const SceneFileResult loaded = loader.LoadFile(ROPEWRAP_SOURCE_DIR "/assets/main.json");
    error = loaded.error;
    if (!loaded.Ok()) return;
    game = scene->FindComponent<game::GameManager>();
    score = scene->FindComponent<game::ScoreManager>();
    if (prepare) prepare(*this);
  }

  bool Ok() const { return error.empty(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop->Step(kFrame);
  }
  // Frames until `done` holds (tested before each frame) or `seconds` of game time have gone.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    const double end = scene->Time() + seconds;
    while (!done()) {
      if (scene->Time() >= end) return false;
      loop->Step(kFrame);
    }
    return true;
  }
  game::GameStatus Status() const { return game->GetGameStatus(); }
  bool RunUntilStatus(game::GameStatus status, double seconds = 30) {
    return RunUntil([&] { return Status() == status; }, seconds);
  }
  // Up and running: the stage has faded in and the finger drags the hand.
  bool RunUntilPlaying(double seconds = 30) {
    return RunUntil(
        [&] {
          return Status() == game::GameStatus::PlayInGame && !game->IsStartingGame() &&
                 State()["fadeAlpha"] == 0.0f && !input.IsShielding();
        },
        seconds);
  }
  nlohmann::json State() const { return game::StateSnapshot(*scene); }

  // A tap on the interface element or sprite button named `name`; false when none is shown.
  bool Tap(const std::string& name) {
    const std::optional<Vec2> at = ui->ScreenCentreOf(name);
    if (!at) return false;
    input.InjectMouseDown(*at);
    Step();
    input.InjectMouseUp(*at);
    Step();
    return true;
  }
  // From the title into the first stage, ready to drag.
  bool StartFromTitle() {
    return RunUntilStatus(game::GameStatus::Title) &&
           RunUntil([&] { return State()["fadeAlpha"] == 0.0f; }) && Tap("StartButton") &&
           RunUntilPlaying();
  }

  // events.jsonl, one parsed object per line.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.Path() / "events.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Every analytics line in order: an event's name ("StageStart001"), a progression as
  // "Start Stage001".
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (const nlohmann::json& e : Events()) {
      if (e["service"] == "events") out.push_back(e["name"]);
      if (e["service"] == "progression")
        out.push_back(e["status"].get<std::string>() + " " + e["name"].get<std::string>());
    }
    return out;
  }

  static game::RunOptions Options(const LocalServiceSettings& settings, const TempDir& dir,
                                  const std::shared_ptr<RecordingVibratorBridge>& vibrator,
                                  bool adPlaceholders) {
    game::RunOptions options;
    options.assets = ROPEWRAP_SOURCE_DIR "/assets";
    options.storeFile = dir.Path() / PreferenceStore::kFileName;
    options.services = settings;
    options.eventsFile = dir.Path() / "events.jsonl";
    options.vibrator = vibrator;
    options.adPlaceholders = adPlaceholders;
    return options;
  }

  log::Capture capture;
  TempDir dir;
  std::shared_ptr<RecordingVibratorBridge> vibrator = std::make_shared<RecordingVibratorBridge>(26);
  game::GameRun run;
  // The run's parts by their usual names (pointers where the tests take them as such).
  std::unique_ptr<PreferenceStore>& store = run.store;
  ComponentRegistry& registry = run.registry;
  Scene* const scene = &run.scene;
  FrameLoop* const loop = &run.loop;
  Screen& screen = run.screen;
  InputSystem& input = run.input;
  AppLifecycle& lifecycle = run.lifecycle;
  UiSystem* const ui = &run.ui;
  PhysicsWorld* const physics = &run.physics;
  std::unique_ptr<WindowAdPresenter>& adPresenter = run.adPresenter;
  std::unique_ptr<LocalServices>& services = run.services;
  std::string error;
  Ref<game::GameManager> game;
  Ref<game::ScoreManager> score;
};

}  // namespace rw::test
