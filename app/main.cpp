// The game's entry point: window or headless, optionally driven by an input script.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/registry.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/host/command_line.hpp"
#include "platform/host/data_dir.hpp"
#include "platform/host/frame_loop.hpp"
#include "platform/host/headless_host.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/local_services.hpp"

#ifndef ROPEWRAP_ASSETS_DIR
#define ROPEWRAP_ASSETS_DIR "assets"
#endif

namespace {

std::filesystem::path ResolveAssets(const rw::CommandLine& cl) {
  if (!cl.assetsDir.empty()) return cl.assetsDir;
  return ROPEWRAP_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = rw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "ropewrap: %s\n%s", error.c_str(), rw::CommandLineUsage().c_str());
    return 2;
  }
  const rw::CommandLine& cl = *parsed;
  if (cl.help) {
    std::printf("%s", rw::CommandLineUsage().c_str());
    return 0;
  }

  const std::filesystem::path dataDir = cl.dataDir.empty() ? rw::DefaultDataDir() : cl.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "ropewrap: cannot create the data directory %s: %s\n",
                 dataDir.string().c_str(), ec.message().c_str());
    return 1;
  }
  rw::log::OpenFile(dataDir / "ropewrap.log");
  rw::log::Info("ropewrap: data directory " + dataDir.string());

  rw::ComponentRegistry registry;
  rw::RegisterPlatformComponents(registry);
  rw::game::RegisterGameComponents(registry);
  rw::Scene scene;
  rw::FrameLoop loop(scene);
  // The outside services, before the scene so that its components find them.
  rw::AppLifecycle lifecycle;
  scene.SetSystem<rw::AppLifecycle>(&lifecycle);
  rw::LocalServices services(scene, rw::LoadLocalServiceSettings(cl.services),
                             dataDir / "events.jsonl");
  loop.AddSystem(services);

  const std::filesystem::path assets = ResolveAssets(cl);
  std::filesystem::path scenePath =
      cl.scene.empty() ? std::filesystem::path("main.json") : cl.scene;
  if (scenePath.is_relative()) scenePath = assets / scenePath;
  if (std::filesystem::exists(scenePath)) {
    rw::SceneLoader loader(scene, registry);
    if (!loader.LoadFile(scenePath).Ok()) return 1;
  } else {
    rw::log::Info("ropewrap: no main scene at " + scenePath.string() + "; running an empty scene");
  }

  if (!cl.headless) rw::log::Info("ropewrap: no window host in this build yet; running headless");
  const long frames = cl.frames ? *cl.frames : (cl.headless ? 600 : 600);
  const auto began = std::chrono::steady_clock::now();
  rw::HeadlessHost host(loop);
  const long ran = host.Run(frames, cl.step);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - began);
  rw::log::Info("headless: ran " + std::to_string(ran) + " frames (" +
                std::to_string(scene.Time()) + " s of game time) in " + std::to_string(ms.count()) +
                " ms");
  return 0;
}
