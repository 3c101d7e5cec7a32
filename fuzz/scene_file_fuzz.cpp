// A scene file as a stage author (or a damaged download) might write it: loaded as a stored
// template, copied into the live scene, and played and drawn for three frames.
#include "fuzz_support.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/registry.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/platform_registry.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/vibrator_bridge.hpp"

namespace {

const rw::ComponentRegistry& Registry() {
  static const rw::ComponentRegistry registry = [] {
    rw::ComponentRegistry r;
    rw::RegisterPlatformComponents(r);
    rw::game::RegisterGameComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  // For the whole fuzzing process: every input's scene calls the vibrator.
  static rw::game::VibratorBridgeScope vibrator(std::make_shared<rw::RecordingVibratorBridge>(26));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rw::Scene scene;
  rw::FrameLoop loop(scene);
  // A small view: the shapes and the raster run in full, at a fraction of the pixels.
  rw::Screen screen(54, 96);
  rw::InputSystem input;
  rw::PhysicsWorld physics(scene);
  rw::SoftwareRenderer raster;
  rw::RenderSystem render(scene, raster);
  scene.SetSystem(&screen);
  scene.SetSystem(&render);
  scene.SetSystem<rw::InputSystem>(&input);
  loop.AddSystem(input);
  loop.AddSystem(physics);
  loop.AddSystem(render);

  rw::SceneLoader loader(scene, Registry());
  rw::SceneFileOptions options;
  options.asTemplate = true;
  // fuzz/templates holds a rope collider template and files that name each other; nothing
  // outside that folder may be opened.
  const rw::SceneFileResult result = loader.LoadText(
      rw::fuzz::Text(data, size), "fuzz.json", options, ROPEWRAP_SOURCE_DIR "/fuzz/templates");
  if (!result.Ok()) return 0;
  for (const rw::ObjectRef& root : result.roots) scene.Instantiate(root);
  for (int i = 0; i < 3; ++i) loop.Step(1.0f / 60);
  for (const rw::ObjectRef& root : scene.Roots()) scene.Destroy(root);
  loop.Step(1.0f / 60);
  return 0;
}
