/*
 * Starts a colour and a scale tween side by side and reports the end of each through its own flag.
 * Both flags are lowered first, so a caller that waits on them right after the call is not let
 * through by an earlier pulse.
 */
#include "game/ui/pulse_tween.hpp"

#include "platform/scene/scene.hpp"

namespace rw::game {

void StartPulseHalf(const Component& owner, ObjectRef scaled, Vec3 scale, ColorTarget& tinted,
                    ObjectRef tintedObject, ColorRgba color, float seconds, bool& scaleEnded,
                    bool& colorEnded) {
  scaleEnded = false;
  colorEnded = false;
  TweenManager& tweens = owner.GetScene().Tweens();
  const DestroyToken token = owner.GetDestroyToken();
  tweens.Color(tintedObject, tinted, color, seconds).SetLink(token).OnComplete([&colorEnded] {
    colorEnded = true;
  });
  tweens.Scale(scaled, scale, seconds).SetLink(token).OnComplete([&scaleEnded] {
    scaleEnded = true;
  });
}

}  // namespace rw::game
