#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// The demo scene's stand-in components (the rope that follows the pointer, the pin tint).
void RegisterDemoComponents(ComponentRegistry& registry);

}  // namespace rw
