/*
 * Defines the game's named layers in a scene, in array order.
 */
#include "game/scene_conventions.hpp"

#include "platform/scene/scene.hpp"

namespace rw::game {

void DefineGameLayers(Scene& scene) {
  for (std::string_view name : kLayerNames) scene.Layers().Define(name);
}

}  // namespace rw::game
