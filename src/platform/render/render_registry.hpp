#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// Camera, LineRenderer, SpriteRenderer, TextMesh.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace rw
