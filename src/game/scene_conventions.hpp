#pragma once

#include <array>
#include <string_view>

namespace rw {
class Scene;
}

namespace rw::game {

// The layers the game's rules name, defined in this order before anything is loaded so
// their indices do not depend on which stage comes first; stage files may add more.
inline constexpr std::array<std::string_view, 4> kLayerNames = {"Placement", "Hand", "Line", "UI"};
void DefineGameLayers(Scene& scene);

// Interface elements with this tag take a touch away from the hand (the ad placeholders
// carry it too).
inline constexpr std::string_view kTapableTag = "UITapable";

}  // namespace rw::game
