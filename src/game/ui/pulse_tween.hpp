#pragma once

#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

// One half of a pulse: a scale tween of `scaled` and a colour tween of `tinted`, both over
// `seconds` with the default ease. Each raises its flag when it ends. The tweens are linked
// to `owner`, which holds the flags, so a callback never outlives them.
void StartPulseHalf(const Component& owner, ObjectRef scaled, Vec3 scale, ColorTarget& tinted,
                    ObjectRef tintedObject, ColorRgba color, float seconds, bool& scaleEnded,
                    bool& colorEnded);

}  // namespace rw::game
