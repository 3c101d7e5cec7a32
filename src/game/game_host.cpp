/*
 * Puts together the registry, scene, systems and frame loop that a run starts from, and takes the
 * scene's objects down first at the end.
 */
#include "game/game_host.hpp"

#include <memory>

#include "game/registry.hpp"
#include "game/scene_conventions.hpp"
#include "platform/host/platform_registry.hpp"

namespace rw::game {

GameHost::GameHost(const GameHostOptions& options) {
  RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  DefineGameLayers(scene);
  Register(screen);
  Register(input);
  Register(lifecycle);
  Register(audio);
  // Silent until a run gives it a sound device.
  audio.SetBackend(std::make_unique<NullAudio>());
  loop.AddSystem(input);
  if (options.pointerToInterface) loop.AddSystem(uiPointer);
  loop.AddSystem(physics);
}

GameHost::~GameHost() {
  DestroyScene();
}

// Can be called ahead of the destructor, as the stage session's World does; the destructor's own
// call then goes over whatever roots are left.
void GameHost::DestroyScene() {
  for (const ObjectRef& root : scene.Roots()) scene.Destroy(root);
}

}  // namespace rw::game
