#pragma once

#include <functional>
#include <utility>

#include "game/sound/sound_cues.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/click_target.hpp"

namespace rw::game {

// How the interface's buttons are consumed: each click runs `action`, then the button waits
// `waitMs` of game time before it takes the next click; clicks meanwhile are dropped, and
// only a click taken sounds. The stream ends when the button or `owner` is destroyed.
template <class ButtonType>
void SubscribeClickThenWait(ButtonType& button, const Component& owner,
                            std::function<void()> action, int waitMs) {
  button.SubscribeClick(
      [action = std::move(action), waitMs, &scene = owner.GetScene()]() -> Task<> {
        PlayCue(scene, Cue::Tap);
        action();
        if (waitMs > 0) co_await Delay(waitMs);
      },
      owner.GetDestroyToken());
}

inline constexpr int kClickWaitMs = 5000;

}  // namespace rw::game
