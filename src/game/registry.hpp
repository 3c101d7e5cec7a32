#pragma once

#include "platform/scene/registry.hpp"

namespace rw::game {

// Every component type that the game's scene files may name.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace rw::game
