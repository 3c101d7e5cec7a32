// The audio system's rules over a recording backend: when the device opens, what the sound
// switch, the ducking and the background pause do to effects and music. The mixer itself is
// opened on SDL's dummy driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/log/log.hpp"

#ifndef ROPEWRAP_SOURCE_DIR
#define ROPEWRAP_SOURCE_DIR "."
#endif

namespace rw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An audio system whose device is a recorder; `opens` counts how often it was opened.
struct Recorded {
  AudioSystem audio;
  RecordingAudio* device = nullptr;
  int opens = 0;

  explicit Recorded(bool waitForGesture = false, bool deviceMissing = false) {
    audio.SetSoundFiles("sounds", {"tap"});
    audio.SetOpener(
        [this, deviceMissing]() -> std::unique_ptr<AudioBackend> {
          ++opens;
          if (deviceMissing) return nullptr;
          auto recorder = std::make_unique<RecordingAudio>();
          device = recorder.get();
          return recorder;
        },
        waitForGesture);
  }
  std::vector<std::string> Calls() const {
    return device ? device->Calls() : std::vector<std::string>{};
  }
};

TEST(AudioSystem, OpensAtTheFirstRequestAndLoadsEffectsThenTheTrackWhenFirstPlayed) {
  Recorded r;
  EXPECT_FALSE(r.audio.IsOpen());
  r.audio.PlayMusic("title");
  r.audio.Play("tap");
  r.audio.PlayMusic("title");  // the track already playing: nothing new
  r.audio.PlayMusic("play");
  r.audio.PlayMusic("title");  // loaded once
  EXPECT_EQ(r.opens, 1);
  EXPECT_THAT(r.Calls(),
              ElementsAre("load sound tap", "load music title", "music title 0.35", "sound tap",
                          "load music play", "music play 0.35", "music title 0.35"));
}

TEST(AudioSystem, InABrowserNothingPlaysBeforeTheFirstGestureThenTheWantedTrackStarts) {
  Recorded r(/*waitForGesture=*/true);
  r.audio.PlayMusic("title");
  r.audio.Play("tap");
  EXPECT_EQ(r.opens, 0);
  r.audio.Unlock();
  r.audio.Play("tap");
  r.audio.Unlock();
  EXPECT_EQ(r.opens, 1);
  EXPECT_THAT(r.Calls(),
              ElementsAre("load sound tap", "load music title", "music title 0.35", "sound tap"));
}

TEST(AudioSystem, NoDeviceMeansSilenceAndTheOpenIsNotTriedAgain) {
  Recorded r(false, /*deviceMissing=*/true);
  log::Capture lines;
  r.audio.PlayMusic("title");
  r.audio.Play("tap");
  r.audio.Unlock();
  EXPECT_EQ(r.opens, 1);
  EXPECT_FALSE(r.audio.IsOpen());
  EXPECT_THAT(lines.Texts(), IsEmpty());  // the opener says why, once
}

TEST(AudioSystem, SoundOffSilencesEffectsAndMusicAndOnStartsTheWantedTrackAgain) {
  Recorded r;
  r.audio.PlayMusic("title");
  r.audio.SetEnabled(false);
  r.audio.Play("tap");
  r.audio.PlayMusic("play");  // remembered, not started
  r.audio.SetEnabled(true);
  r.audio.Play("tap");
  EXPECT_THAT(r.Calls(),
              ElementsAre("load sound tap", "load music title", "music title 0.35", "music stop",
                          "load music play", "music play 0.35", "sound tap"));
}

TEST(AudioSystem, OffBeforeTheDeviceOpensStartsNoMusic) {
  Recorded r;
  r.audio.SetEnabled(false);
  r.audio.PlayMusic("title");
  r.audio.Play("tap");
  EXPECT_THAT(r.Calls(), ElementsAre("load sound tap"));
}

TEST(AudioSystem, DuckingLowersTheMusicAndTheBackgroundPausesEverything) {
  Recorded r;
  r.audio.PlayMusic("title");
  r.audio.SetDucked(true);
  r.audio.SetDucked(true);
  r.audio.SetPaused(true);
  r.audio.Play("tap");        // dropped in the background
  r.audio.PlayMusic("play");  // the track changes on the way back
  r.audio.SetDucked(false);
  r.audio.SetPaused(false);
  EXPECT_THAT(r.Calls(), ElementsAre("load sound tap", "load music title", "music title 0.35",
                                     "music volume 0.08", "pause", "music volume 0.35", "resume",
                                     "music volume 0.35", "load music play", "music play 0.35"));
}

TEST(AudioSystem, ATrackThatCannotLoadIsReportedOnceAndTheGameGoesOn) {
  AudioSystem audio;
  audio.SetSoundFiles(ROPEWRAP_SOURCE_DIR "/assets/audio", {});
  // A backend that fails every load stands for a missing or broken file.
  struct Broken : NullAudio {
    bool LoadMusic(std::string_view, const std::filesystem::path&, std::string& w) override {
      w = "not an Ogg file";
      return false;
    }
  };
  audio.SetBackend(std::make_unique<Broken>());
  log::Capture lines;
  audio.PlayMusic("nothing");
  audio.PlayMusic("");
  audio.PlayMusic("nothing");
  ASSERT_EQ(lines.Texts().size(), 1u);
  EXPECT_THAT(lines.Texts()[0], ::testing::HasSubstr("nothing.ogg: not an Ogg file"));
}

// SDL's dummy driver: the mixer opens, decodes every shipped sound and plays into nothing.
TEST(MixerAudio, OpensOnTheDummyDriverAndDecodesTheShippedSounds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  std::unique_ptr<AudioBackend> mixer = OpenMixerAudio(why);
  ASSERT_TRUE(mixer) << why;
  for (const char* name : {"tap", "pin1", "clear"}) {
    EXPECT_TRUE(mixer->LoadSound(
        name, ROPEWRAP_SOURCE_DIR "/assets/audio/" + std::string(name) + ".ogg", why))
        << why;
    mixer->PlaySound(name, 1);
  }
  EXPECT_TRUE(mixer->LoadMusic("t", ROPEWRAP_SOURCE_DIR "/assets/audio/music_title.ogg", why))
      << why;
  mixer->PlayMusic("t", 0.35f);
  EXPECT_FALSE(mixer->LoadSound("x", ROPEWRAP_SOURCE_DIR "/assets/audio/missing.ogg", why));
  EXPECT_FALSE(why.empty());
  mixer->PlaySound("x", 1);  // never loaded: nothing
}

TEST(MixerAudio, ADriverThatCannotOpenGivesNoBackendAndAReason) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string why;
  EXPECT_EQ(OpenMixerAudio(why), nullptr);
  EXPECT_FALSE(why.empty());
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace rw
