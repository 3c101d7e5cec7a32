/*
 * Makes no sound: each request becomes one line of text in a list, in the order the calls took the
 * lock, and loading succeeds without looking at the file. Recording, reading and clearing share
 * the list under one mutex.
 */
#include <cstdio>

#include "platform/audio/audio_backend.hpp"

namespace rw {
namespace {

// Fixed to two decimals so lines compare exactly: 0.5 becomes "0.50".
std::string VolumeText(float volume) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(volume));
  return text;
}

}  // namespace

void RecordingAudio::Record(std::string line) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(line));
}

// Returns a copy made under the lock, so the caller can walk it while recording goes on.
std::vector<std::string> RecordingAudio::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingAudio::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

bool RecordingAudio::LoadSound(std::string_view name, const std::filesystem::path&, std::string&) {
  Record("load sound " + std::string(name));
  return true;
}

bool RecordingAudio::LoadMusic(std::string_view name, const std::filesystem::path&, std::string&) {
  Record("load music " + std::string(name));
  return true;
}

// Unlike music, the line leaves the volume out.
void RecordingAudio::PlaySound(std::string_view name, float) {
  Record("sound " + std::string(name));
}

void RecordingAudio::PlayMusic(std::string_view name, float volume) {
  Record("music " + std::string(name) + " " + VolumeText(volume));
}

void RecordingAudio::SetMusicVolume(float volume) {
  Record("music volume " + VolumeText(volume));
}

void RecordingAudio::StopMusic() {
  Record("music stop");
}

void RecordingAudio::SetPaused(bool paused) {
  Record(paused ? "pause" : "resume");
}

}  // namespace rw
