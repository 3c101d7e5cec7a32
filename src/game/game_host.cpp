#include "game/game_host.hpp"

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
  input.SetClock([this] { return scene.Time(); });
  Register(lifecycle);
  loop.AddSystem(input);
  if (options.pointerToInterface) loop.AddSystem(uiPointer);
  loop.AddSystem(physics);
}

GameHost::~GameHost() {
  DestroyScene();
}

void GameHost::DestroyScene() {
  for (const ObjectRef& root : scene.Roots()) scene.Destroy(root);
}

}  // namespace rw::game
