#pragma once

#include <cstddef>

#include "platform/scene/registry.hpp"

namespace rw {

// Every collider costs each physics step; the largest stage has 26.
inline constexpr size_t kMaxCollidersPerFile = 2000;

// The body and collider types that scene files may name, at most kMaxCollidersPerFile
// colliders in one file.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace rw
