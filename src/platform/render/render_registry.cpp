/*
 * Adds the camera, line, sprite and text components to the registry it is given, and keeps no
 * state of its own.
 */
#include "platform/render/render_registry.hpp"

#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/render/text_mesh.hpp"

namespace rw {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<LineRenderer>();
  registry.Register<SpriteRenderer>();
  registry.Register<TextMesh>();
}

}  // namespace rw
