/*
 * Turns game cues into effect names and plays them on the scene's audio system. PlayCue asks
 * CueSound for the name, and SoundEffectNames lists the same names by hand, so a new cue sound has
 * to be added in both places.
 */
#include "game/sound/sound_cues.hpp"

#include <algorithm>
#include <array>

#include "platform/audio/audio_system.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {
namespace {

constexpr std::array<std::string_view, kPinPitchSteps> kPinSounds = {"pin1", "pin2", "pin3",
                                                                     "pin4", "pin5", "pin6"};

}  // namespace

std::string_view CueSound(Cue cue, int pinsHeld) {
  switch (cue) {
    case Cue::Tap:
      return "tap";
    case Cue::Grab:
      return "grab";
    case Cue::PinCatch:
      // The clamp keeps the index inside the array whatever the count: 0 plays pin1, 3 plays pin3
      // and 9 plays pin6.
      return kPinSounds[std::clamp(pinsHeld, 1, kPinPitchSteps) - 1];
    case Cue::PinRelease:
      return "unpin";
    case Cue::Blocked:
      return "bump";
    case Cue::Goal:
      return "goal";
    case Cue::Clear:
      return "clear";
    case Cue::Fail:
      return "fail";
    case Cue::ScrollTick:
      return "tick";
  }
  return "tap";
}

std::vector<std::string> SoundEffectNames() {
  std::vector<std::string> names{"tap", "grab", "unpin", "bump", "goal", "clear", "fail", "tick"};
  names.insert(names.end(), kPinSounds.begin(), kPinSounds.end());
  return names;
}

void PlayCue(const Scene& scene, Cue cue, int pinsHeld) {
  AudioSystem* audio = scene.System<AudioSystem>();
  if (!audio) return;
  // Unlocking comes before Play, so the tap's own sound is asked for after it.
  if (cue == Cue::Tap) audio->Unlock();
  audio->Play(CueSound(cue, pinsHeld));
}

}  // namespace rw::game
