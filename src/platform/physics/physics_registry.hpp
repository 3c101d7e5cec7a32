#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// The body and collider types that scene files may name.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace rw
