#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// What plays the game's sounds: short effects mixed over one looping music track. Volumes run
// from 0 to 1. Calls come from the main thread and return at once; a backend that mixes on a
// device thread hands the work over without waiting for it.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // False with `why` set when the file cannot be read or decoded; nothing is kept then.
  virtual bool LoadSound(std::string_view name, const std::filesystem::path& file,
                         std::string& why) = 0;
  virtual bool LoadMusic(std::string_view name, const std::filesystem::path& file,
                         std::string& why) = 0;
  virtual void PlaySound(std::string_view name, float volume) = 0;
  // Starts `name` looping from its beginning, in place of the track playing.
  virtual void PlayMusic(std::string_view name, float volume) = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void StopMusic() = 0;
  // Everything stops where it is, and goes on from there.
  virtual void SetPaused(bool paused) = 0;
};

// Plays nothing: headless runs and a machine without a sound device.
class NullAudio : public AudioBackend {
 public:
  bool LoadSound(std::string_view, const std::filesystem::path&, std::string&) override {
    return true;
  }
  bool LoadMusic(std::string_view, const std::filesystem::path&, std::string&) override {
    return true;
  }
  void PlaySound(std::string_view, float) override {}
  void PlayMusic(std::string_view, float) override {}
  void SetMusicVolume(float) override {}
  void StopMusic() override {}
  void SetPaused(bool) override {}
};

// Keeps every call as a line, for tests: "sound tap", "music title 0.35", "music volume
// 0.08", "music stop", "pause", "resume", "load sound tap", "load music title".
class RecordingAudio : public AudioBackend {
 public:
  bool LoadSound(std::string_view name, const std::filesystem::path& file,
                 std::string& why) override;
  bool LoadMusic(std::string_view name, const std::filesystem::path& file,
                 std::string& why) override;
  void PlaySound(std::string_view name, float volume) override;
  void PlayMusic(std::string_view name, float volume) override;
  void SetMusicVolume(float volume) override;
  void StopMusic() override;
  void SetPaused(bool paused) override;

  std::vector<std::string> Calls() const;
  void ClearCalls();

 private:
  void Record(std::string line);
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// A browser page may start sound only after a user gesture.
#ifdef __EMSCRIPTEN__
inline constexpr bool kAudioWaitsForGesture = true;
#else
inline constexpr bool kAudioWaitsForGesture = false;
#endif

// The SDL2_mixer backend on the system's sound device. Null with `why` set when no device
// can be opened.
std::unique_ptr<AudioBackend> OpenMixerAudio(std::string& why);

}  // namespace rw
