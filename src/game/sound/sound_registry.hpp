/*
 * Declares the registration call for the sound subsystem's component types.
 */
#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {
void RegisterSoundComponents(ComponentRegistry& registry);
}  // namespace rw::game
