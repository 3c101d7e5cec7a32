#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rw {
class Scene;
}

namespace rw::game {

// The game's sound effects, each fired by one kind of game event (docs/audio.md).
enum class Cue { Tap, Grab, PinCatch, PinRelease, Blocked, Goal, Clear, Fail, ScrollTick };

// The pin catch rises a step in pitch with each pin the rope holds, up to this many steps.
inline constexpr int kPinPitchSteps = 6;
inline constexpr std::string_view kTitleMusic = "music_title";
inline constexpr std::string_view kPlayMusic = "music_play";

// The sound a cue plays; `pinsHeld` picks the pin catch's pitch (1 the lowest).
std::string_view CueSound(Cue cue, int pinsHeld = 1);
// Every effect's file name under assets/audio (without ".ogg").
std::vector<std::string> SoundEffectNames();
// Plays the cue on the scene's audio system, if it has one. A tap is a user gesture, so it
// also lets a browser start its sound.
void PlayCue(const Scene& scene, Cue cue, int pinsHeld = 1);

}  // namespace rw::game
