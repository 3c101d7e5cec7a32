#pragma once

#include <filesystem>
#include <string>

namespace rw {
class ComponentRegistry;
}

namespace rw::game {

// The level a stage file is rendered at: NN of a file named stageNN.json, else 3 (the first
// level that starts without the tutorial hand).
int LevelOfStageFile(const std::filesystem::path& stage);

// Draws `stage` as a player first sees it: played inside the main scene at its level, at the
// first frame of play after its fade-in, saved as a PNG. Returns an empty text on success,
// else one line saying what went wrong.
std::string RenderStage(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                        const std::filesystem::path& assets, const std::filesystem::path& stage,
                        const std::filesystem::path& out);

}  // namespace rw::game
