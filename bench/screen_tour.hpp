#pragma once

// The game's real screens, played once headless from the main scene the way a player meets
// them and kept as the draw lists the frame built: the title, every stage as its play
// begins, both result panels, the stage list and the interstitial placeholder. Shared by the
// render benchmarks, which draw the same lists with every backend.
#include <string>
#include <vector>

#include "platform/render/draw_list.hpp"

namespace rw::bench {

struct TourScreen {
  std::string name;  // "title", "stage07", "success_panel", ...
  DrawList list;
};

// Played on the first call (a few seconds), then kept for the run. Empty with `Error()` set
// when the game could not be played through.
const std::vector<TourScreen>& RealScreens();
const std::string& TourError();
// The names RealScreens gives, in the order it meets them.
std::vector<std::string> RealScreenNames();

}  // namespace rw::bench
