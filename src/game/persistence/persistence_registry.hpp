/*
 * Declares the call that adds the persistence components to a registry.
 */
#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {

void RegisterPersistenceComponents(ComponentRegistry& registry);

}  // namespace rw::game
