/*
 * Declares the call that enters the flow's components in a registry.
 */
#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {
void RegisterFlowComponents(ComponentRegistry& registry);
}
