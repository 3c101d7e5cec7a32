#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace rw {

// The game's sound as one host system (`scene.System<AudioSystem>()`): effects by name, one
// music track, the sound switch, the ducking under ads and the pause in the background. The
// device opens on first use (the first effect or track asked for), so start-up never waits
// for it; in a browser only after the first tap, since a page may not start sound before a
// gesture. Until then every request is dropped, except the track wanted, which starts once
// the device is open. Main thread only.
class AudioSystem {
 public:
  struct Volumes {
    float effects = 1.0f;
    float music = 0.35f;
    float duckedMusic = 0.08f;
  };
  using Opener = std::function<std::unique_ptr<AudioBackend>()>;

  // Where the sounds are: `dir`/NAME.ogg for each effect and track. Effects are decoded when
  // the device opens, a track when it is first played.
  void SetSoundFiles(std::filesystem::path dir, std::vector<std::string> effects);
  // `open` gives the backend (null: no device, the game stays silent), in place of the one
  // set before.
  void SetOpener(Opener open, bool waitForGesture);
  // Opens with `backend` now (tests, benchmarks).
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  // A user gesture has happened: from now on the device may open.
  void Unlock();
  bool IsOpen() const { return backend_ != nullptr; }
  bool IsUnlocked() const { return unlocked_; }

  void Play(std::string_view effect);
  // Loops `track` (empty: silence); asking for the track already playing changes nothing.
  void PlayMusic(std::string_view track);
  const std::string& WantedMusic() const { return wantedMusic_; }

  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  void SetDucked(bool ducked);
  void SetPaused(bool paused);
  void SetVolumes(const Volumes& volumes);

 private:
  bool EnsureOpen();
  void ApplyMusic();
  float MusicVolume() const { return ducked_ ? volumes_.duckedMusic : volumes_.music; }

  std::filesystem::path dir_;
  std::vector<std::string> effects_;
  Opener opener_;
  bool waitForGesture_ = false;
  bool unlocked_ = false;
  bool openTried_ = false;
  std::unique_ptr<AudioBackend> backend_;
  std::set<std::string, std::less<>> loadedMusic_;
  std::set<std::string, std::less<>> failedMusic_;
  std::string wantedMusic_;
  std::string playingMusic_;
  Volumes volumes_;
  bool enabled_ = true;
  bool ducked_ = false;
  bool paused_ = false;
};

}  // namespace rw
