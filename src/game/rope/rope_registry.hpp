/*
 * Declares the one call that registers the rope components.
 */
#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {
void RegisterRopeComponents(ComponentRegistry& registry);
}
