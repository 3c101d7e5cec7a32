#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {

// The services subsystem's component types.
void RegisterServicesComponents(ComponentRegistry& registry);

}  // namespace rw::game
