#pragma once

// Input script lines that play the game's stages, shared by the tests that play whole runs.
#include <string_view>

namespace rw::test {

// The test stage by its solution: wrap PinA, unwrap it, wrap PinB on the way to the goal,
// lift the finger there.
inline constexpr std::string_view kTestStageSolution = R"(down 0 -3
drag -2 -2 0.4
drag -1.5 0.5 0.7
wait 0.3
drag -2.2 -2.6 0.5
drag 2.4 0 0.8
drag 1.5 3.8 1.0
wait 0.3
up
)";

// The game's second stage failed: the hand rests on its fail block.
inline constexpr std::string_view kStage2Failed = R"(down 0 -3
drag -2.6 -2.8 0.5
wait 1.5
up
)";

}  // namespace rw::test
