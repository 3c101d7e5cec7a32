/*
 * Keeps what the game wants to hear apart from what the backend is playing, and brings the two
 * together in ApplyMusic. Requests open the device through EnsureOpen, which hands the new backend
 * to SetBackend to load the effects and start the wanted track. The switch, the pause and the
 * wanted track outlive a backend, so a new one takes them over.
 */
#include "platform/audio/audio_system.hpp"

#include "platform/log/log.hpp"

namespace rw {

void AudioSystem::SetSoundFiles(std::filesystem::path dir, std::vector<std::string> effects) {
  dir_ = std::move(dir);
  // Only stored here; SetBackend loads them, so the list has to be set before the device opens.
  effects_ = std::move(effects);
}

void AudioSystem::SetOpener(Opener open, bool waitForGesture) {
  opener_ = std::move(open);
  waitForGesture_ = waitForGesture;
  // The device replaces whatever played before it.
  backend_.reset();
  openTried_ = false;
  // Loaded tracks went with the old backend, so each must be loaded again in the next one.
  loadedMusic_.clear();
  playingMusic_.clear();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
  openTried_ = true;
  loadedMusic_.clear();
  playingMusic_.clear();
  if (!backend_) return;
  for (const std::string& name : effects_) {
    std::string why;
    if (!backend_->LoadSound(name, dir_ / (name + ".ogg"), why))
      log::Error("audio: cannot load the sound " + (dir_ / (name + ".ogg")).string() + ": " + why);
  }
  // Paused before ApplyMusic, which then starts nothing; the wanted track begins on resuming.
  if (paused_) backend_->SetPaused(true);
  ApplyMusic();
}

void AudioSystem::Unlock() {
  if (unlocked_) return;
  unlocked_ = true;
  if (EnsureOpen()) ApplyMusic();
}

bool AudioSystem::EnsureOpen() {
  if (backend_) return true;
  if (openTried_ || !opener_ || (waitForGesture_ && !unlocked_)) return false;
  // Set before the call, so an opener that gives no device is not asked again at every sound.
  openTried_ = true;
  std::unique_ptr<AudioBackend> backend = opener_();
  if (!backend) return false;  // the opener has said why; the game stays silent
  SetBackend(std::move(backend));
  return true;
}

void AudioSystem::Play(std::string_view effect) {
  // With the sound off or paused, an effect returns before EnsureOpen and does not open the
  // device.
  if (!enabled_ || paused_ || !EnsureOpen()) return;
  backend_->PlaySound(effect, volumes_.effects);
}

void AudioSystem::PlayMusic(std::string_view track) {
  if (wantedMusic_ == track) return;
  wantedMusic_ = track;
  // If this call opens the device, SetBackend has already started the track, and ApplyMusic finds
  // nothing to change.
  if (EnsureOpen()) ApplyMusic();
}

void AudioSystem::ApplyMusic() {
  // Paused, the backend keeps what it has; resuming comes back here.
  if (!backend_ || paused_) return;
  // Switched off counts as wanting silence; wantedMusic_ stays, so switching on again plays that
  // track from its beginning.
  const std::string target = enabled_ ? wantedMusic_ : std::string();
  if (target == playingMusic_) return;
  playingMusic_ = target;
  if (target.empty()) {
    backend_->StopMusic();
    return;
  }
  if (!loadedMusic_.contains(target)) {
    // A track that failed once is neither tried nor logged again.
    if (failedMusic_.contains(target)) return;
    std::string why;
    const std::filesystem::path file = dir_ / (target + ".ogg");
    if (!backend_->LoadMusic(target, file, why)) {
      log::Error("audio: cannot load the music " + file.string() + ": " + why);
      failedMusic_.insert(target);
      return;
    }
    loadedMusic_.insert(target);
  }
  backend_->PlayMusic(target, MusicVolume());
}

void AudioSystem::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ApplyMusic();
}

void AudioSystem::SetDucked(bool ducked) {
  if (ducked_ == ducked) return;
  ducked_ = ducked;
  if (backend_ && !playingMusic_.empty()) backend_->SetMusicVolume(MusicVolume());
}

void AudioSystem::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (!backend_) return;
  backend_->SetPaused(paused);
  if (paused) return;
  if (!playingMusic_.empty()) backend_->SetMusicVolume(MusicVolume());
  // A track or switch changed during the pause takes effect now, after the backend has resumed.
  ApplyMusic();
}

void AudioSystem::SetVolumes(const Volumes& volumes) {
  volumes_ = volumes;
  if (backend_ && !playingMusic_.empty()) backend_->SetMusicVolume(MusicVolume());
}

}  // namespace rw
