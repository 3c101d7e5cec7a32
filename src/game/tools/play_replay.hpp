#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace rw {
class ComponentRegistry;
}

namespace rw::game {

// How far apart a replay's hand may end from the recorded one, world units.
inline constexpr float kReplayTolerance = 0.01f;

// `--replay FILE`: plays a play recorded with `--record` headless, in a fresh game of `stage`
// from its first frame of play, at the level the recording names unless `level` is given,
// and compares where the hand and the rope end with the recording's end note. Writes one
// line to `out`; returns 0 when they agree (the same rope, the hand within
// kReplayTolerance), 1 when they do not or the replay could not run.
int ReplayRecording(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                    const std::filesystem::path& assets, const std::filesystem::path& stage,
                    std::optional<int> level, const std::filesystem::path& recording,
                    std::ostream& out);

}  // namespace rw::game
