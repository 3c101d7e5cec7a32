/*
 * Declares the one call that registers the interface's component types.
 */
#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {
void RegisterUiComponents(ComponentRegistry& registry);
}
