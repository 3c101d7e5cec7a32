// The game's entry point: window or headless, optionally driven by an input script.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/registry.hpp"
#include "platform/host/command_line.hpp"
#include "platform/host/data_dir.hpp"
#include "platform/host/frame_loop.hpp"
#include "platform/host/headless_host.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/host/window_host.hpp"
#include "platform/log/log.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"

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

  if (cl.atFrame && *cl.atFrame < 1) {
    std::fprintf(stderr, "ropewrap: --at-frame counts frames from 1\n");
    return 2;
  }

  rw::ComponentRegistry registry;
  rw::RegisterPlatformComponents(registry);
  rw::game::RegisterGameComponents(registry);
  rw::Scene scene;
  rw::FrameLoop loop(scene);
  const std::filesystem::path assets = ResolveAssets(cl);

  // Host systems come before the scene, whose components look them up as they are created.
  rw::Screen screen;
  scene.SetSystem(&screen);
  rw::UiSystem ui(scene);
  scene.SetSystem(&ui);
  rw::ImageCache images(assets);
  rw::TextRasterizer text(rw::TextRasterizer::DefaultFontPaths(assets));
  std::unique_ptr<rw::SdlWindow> window;
  std::unique_ptr<rw::RenderBackend> backend;
  if (!cl.headless) {
    window = std::make_unique<rw::SdlWindow>(screen);
    if (!window->Ok()) {
      rw::log::Error("ropewrap: " + window->Error() + " (--headless runs without a window)");
      return 1;
    }
    backend = std::make_unique<rw::SdlRenderer>(*window);
  } else if (!cl.screenshot.empty() || !cl.script.empty()) {
    backend = std::make_unique<rw::SoftwareRenderer>();
  } else {
    backend = std::make_unique<rw::NullRenderer>();
  }
  rw::RenderSystem render(scene, *backend, &images, &text);
  scene.SetSystem(&render);
  if (!cl.screenshot.empty() && cl.atFrame) render.ScheduleScreenshot(cl.screenshot, static_cast<uint64_t>(*cl.atFrame));

  std::filesystem::path scenePath = cl.scene.empty() ? std::filesystem::path("main.json") : cl.scene;
  if (scenePath.is_relative()) scenePath = assets / scenePath;
  if (std::filesystem::exists(scenePath)) {
    rw::SceneLoader loader(scene, registry);
    if (!loader.LoadFile(scenePath).Ok()) return 1;  // the loader has logged why
  } else {
    rw::log::Info("ropewrap: no main scene at " + scenePath.string() + "; running an empty scene");
  }
  // Drawing reads what every other system left, so it runs last.
  loop.AddSystem(render);

  const auto began = std::chrono::steady_clock::now();
  long ran = 0;
  if (window) {
    rw::WindowHost host(loop, *window, &render);
    ran = host.Run(cl.frames ? *cl.frames : -1);
  } else {
    // A screenshot run ends with its picture unless told to go on.
    const long frames = cl.frames ? *cl.frames : cl.atFrame ? *cl.atFrame : 600;
    rw::HeadlessHost host(loop);
    ran = host.Run(frames, cl.step);
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  rw::log::Info(std::string(window ? "window" : "headless") + ": ran " + std::to_string(ran) + " frames (" +
                std::to_string(scene.Time()) + " s of game time) in " + std::to_string(ms.count()) + " ms");

  int failed = render.FailedScreenshots();
  for (const auto& path : render.PendingScreenshots()) {
    rw::log::Error("screenshot: the run ended before its frame; nothing was saved to " + path.string());
    ++failed;
  }
  // Components see their destroy hooks while the host systems still exist.
  for (const rw::ObjectRef& root : scene.Roots()) scene.Destroy(root);
  return failed > 0 ? 1 : 0;
}
