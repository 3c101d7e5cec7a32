#pragma once

#include "platform/scene/registry.hpp"

namespace rw {

// Canvas, RectTransform, Image, Text, Button, Slider, SpriteButton.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace rw
