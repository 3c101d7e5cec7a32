#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// The demo scenes' stand-in components (the rope that follows the pointer, the pin tint, the
// ads shown one after another).
void RegisterDemoComponents(ComponentRegistry& registry);

}  // namespace rw
