#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/services/sdk_manager.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/services/local/local_services.hpp"
#include "platform/tasks/task.hpp"
#include "support/temp_dir.hpp"

namespace rw::test {

// Local services with no delays, so that each step of the start-up takes one frame.
inline LocalServiceSettings InstantServices() {
  return InstantLocalServices(1, 2);
}

// A main scene with the local services, the app lifecycle and one SdkManager, at 60 frames a
// second.
class ServicesFixture {
 public:
  static constexpr float kStep = 1.0f / 60;

  explicit ServicesFixture(const LocalServiceSettings& settings = InstantServices(),
                           bool lockstep = true) {
    scene.SetSystem<AppLifecycle>(&lifecycle);
    services = std::make_unique<LocalServices>(scene, settings, dir.Path() / "events.jsonl");
    services->SetLockstep(lockstep);
    loop.AddSystem(*services);
    object = scene.CreateObject("SdkManager");
    sdk = &object->AddComponent<game::SdkManager>();
  }

  void StartInitialize() { initialize = scene.Tasks().Start(sdk->Initialize(), {}, "Initialize"); }
  // Starts the services and runs frames until they are up.
  void Initialize() {
    StartInitialize();
    RunUntil([&] { return sdk->IsInitialized(); }, 15);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Step(kStep);
  }
  void StepSeconds(double seconds) {
    const double end = scene.Time() + seconds;
    while (scene.Time() + 1e-9 < end) loop.Step(kStep);
  }
  // Frames until `done` holds (tested after each frame) or `seconds` of game time have gone.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = scene.Time() + seconds;
    while (!done()) {
      if (scene.Time() >= end) return false;
      loop.Step(kStep);
    }
    return true;
  }

  // events.jsonl, one parsed object per line.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(dir.Read("events.jsonl"));
    for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Names of the lines of one service ("events", "progression", "attribution").
  std::vector<std::string> EventNames(const std::string& service) const {
    std::vector<std::string> out;
    for (auto& e : Events())
      if (e["service"] == service) out.push_back(e["name"]);
    return out;
  }
  HeadlessAdPresenter& Presenter() { return *services->Headless(); }

  TempDir dir;
  Scene scene;
  FrameLoop loop{scene};
  AppLifecycle lifecycle;
  std::unique_ptr<LocalServices> services;
  ObjectRef object;
  game::SdkManager* sdk = nullptr;
  TaskHandle initialize;
};

}  // namespace rw::test
