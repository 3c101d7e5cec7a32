#pragma once

#include <filesystem>

#include "platform/scene/registry.hpp"

namespace rw {

// The demo scenes' stand-in components (the rope that follows the pointer, the pin tint, the
// ads shown one after another).
void RegisterDemoComponents(ComponentRegistry& registry);

// True for a scene file inside the assets' demo folder: only those runs know the demo
// components, so a stage or the main scene that names one is refused like any unknown type.
bool IsDemoScene(const std::filesystem::path& scene, const std::filesystem::path& assets);

}  // namespace rw
