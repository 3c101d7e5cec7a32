#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// Every host component type (colliders, renderers, widgets, camera) that scene files may name.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace rw
