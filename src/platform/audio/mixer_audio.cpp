/*
 * Plays effects and music through SDL2_mixer. OpenMixerAudio brings up SDL audio, the Ogg decoder
 * and the device in that order, and only then creates the backend, whose destructor takes them
 * down again. Loaded sounds and tracks are owned by name in two maps, and playing a name that was
 * not loaded does nothing. The channels and the music slot belong to the mixer library, not to the
 * object. In a browser, a visibility callback also suspends the audio while the page is hidden.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/audio/audio_backend.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

// A hidden page runs no frames, so the game's own pause would wait for its return; the
// browser's AudioContext is held at once instead, from the page's visibility event.
EM_JS(void, ropewrap_hold_audio, (int hold), {
  var context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context) return;
  if (hold)
    context.suspend();
  else
    context.resume();
});

namespace {
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  ropewrap_hold_audio(event->hidden ? 1 : 0);
  return EM_FALSE;
}
}  // namespace
#endif

namespace rw {
namespace {

// 44.1 kHz stereo with 512-frame buffers: about 12 ms from a call to the speaker.
constexpr int kRate = 44100;
constexpr int kBufferFrames = 512;
// Up to 16 effects sound at once; music has its own slot and takes none of them.
constexpr int kChannels = 16;

// Maps 0..1 to the mixer's 0..128, rounded to nearest: 0.35 gives 44.8 + 0.5, cut to 45. Clamping
// first matters because SDL_mixer takes a negative volume as a query and would change nothing.
int MixerVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Lets unique_ptr free a chunk with the mixer's own call, since the library allocated it.
struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

class MixerAudio : public AudioBackend {
 public:
  // The order matters: playback halts before the data it reads is freed, and the maps are emptied
  // while the mixer is still open. Left to the members' own destruction, they would be freed after
  // Mix_CloseAudio.
  ~MixerAudio() override {
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    sounds_.clear();
    music_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool LoadSound(std::string_view name, const std::filesystem::path& file,
                 std::string& why) override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      why = Mix_GetError();
      return false;
    }
    // Loading a name again frees the chunk it held before.
    sounds_[std::string(name)].reset(chunk);
    return true;
  }

  bool LoadMusic(std::string_view name, const std::filesystem::path& file,
                 std::string& why) override {
    Mix_Music* music = Mix_LoadMUS(file.string().c_str());
    if (!music) {
      why = Mix_GetError();
      return false;
    }
    music_[std::string(name)].reset(music);
    return true;
  }

  void PlaySound(std::string_view name, float volume) override {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    // The volume belongs to the chunk, not the channel, so copies of this effect still sounding
    // change with it.
    Mix_VolumeChunk(it->second.get(), MixerVolume(volume));
    // With every channel busy the oldest effect gives way: a new cue matters more.
    if (Mix_PlayChannel(-1, it->second.get(), 0) < 0) {
      // Here -1 means all channels, so the oldest is sought among all 16; halting it frees a
      // channel for the second try.
      Mix_HaltChannel(Mix_GroupOldest(-1));
      Mix_PlayChannel(-1, it->second.get(), 0);
    }
  }

  void PlayMusic(std::string_view name, float volume) override {
    auto it = music_.find(name);
    if (it == music_.end()) return;
    Mix_VolumeMusic(MixerVolume(volume));
    // -1 loops without end; the music replaces whatever track was playing.
    Mix_PlayMusic(it->second.get(), -1);
  }

  void SetMusicVolume(float volume) override {
    Mix_VolumeMusic(MixerVolume(volume));
  }
  void StopMusic() override {
    Mix_HaltMusic();
  }

  void SetPaused(bool paused) override {
    if (paused) {
      // Channels and music are paused by separate calls, and -1 covers every channel.
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  }

 private:
  // std::less<> lets find take a string_view without building a string for each sound played.
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>, std::less<>> sounds_;
  std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>, std::less<>> music_;
};

}  // namespace

// Each failure undoes the steps that had succeeded, in reverse order, so a null result leaves
// nothing open.
std::unique_ptr<AudioBackend> OpenMixerAudio(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // Mix_Init returns the decoders available as bits, so the Ogg bit is tested rather than the
  // whole value.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    why = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
#ifdef __EMSCRIPTEN__
  // Registered only once the device is open; the destructor removes it first.
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
#endif
  return std::make_unique<MixerAudio>();
}

}  // namespace rw
