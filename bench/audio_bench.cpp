// The sound's cost, on SDL's dummy driver (which consumes buffers at the device's pace):
// what the audio calls of a busy frame take on the main thread, what mixing a frame's worth
// of sound takes on the device thread, and how long a cue takes from its event to the
// device's buffer.
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "game/sound/sound_cues.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_system.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The game's effects and the play music on the mixer, or nothing when it cannot open.
std::unique_ptr<rw::AudioSystem> OpenAudio(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto audio = std::make_unique<rw::AudioSystem>();
  audio->SetSoundFiles(ROPEWRAP_SOURCE_DIR "/assets/audio", rw::game::SoundEffectNames());
  std::string why;
  std::unique_ptr<rw::AudioBackend> mixer = rw::OpenMixerAudio(why);
  if (!mixer) {
    state.SkipWithError(("no mixer: " + why).c_str());
    return nullptr;
  }
  audio->SetBackend(std::move(mixer));
  return audio;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A busy frame's calls: three cues and what SoundManager asks every frame (the switch, the
// ducking, the screen's track).
void BM_AudioCallsOfABusyFrame(benchmark::State& state) {
  std::unique_ptr<rw::AudioSystem> audio = OpenAudio(state);
  if (!audio) return;
  audio->PlayMusic(rw::game::kPlayMusic);
  for (auto _ : state) {
    audio->SetEnabled(true);
    audio->SetDucked(false);
    audio->PlayMusic(rw::game::kPlayMusic);
    audio->Play("grab");
    audio->Play("pin3");
    audio->Play("bump");
  }
}
BENCHMARK(BM_AudioCallsOfABusyFrame);

// The device thread's mixing while the music and a cue every frame play: the process's CPU
// time over two seconds of sound (the main thread sleeps but for its calls), per 1/60 s.
void BM_AudioMixingPerFrame(benchmark::State& state) {
  std::unique_ptr<rw::AudioSystem> audio = OpenAudio(state);
  if (!audio) return;
  audio->PlayMusic(rw::game::kPlayMusic);
  constexpr int kFrames = 120;
  double cpuTotal = 0;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      audio->Play(i % 2 ? "tick" : "pin2");
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (i + 1)));
    }
    const double spent = ProcessCpuSeconds() - cpu;
    cpuTotal += spent;
    state.SetIterationTime(spent);
  }
  state.counters["cpu_us_per_frame"] =
      cpuTotal * 1e6 / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AudioMixingPerFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

std::atomic<int64_t> gHeardAt{0};

// Runs on the device thread with each mixed buffer: notes when sound first reaches it.
void NoteSound(void*, Uint8* stream, int length) {
  if (gHeardAt.load(std::memory_order_relaxed) != 0) return;
  const auto* samples = reinterpret_cast<const int16_t*>(stream);
  for (int i = 0; i < length / 2; ++i) {
    if (samples[i] > 64 || samples[i] < -64) {
      gHeardAt = Clock::now().time_since_epoch().count();
      return;
    }
  }
}

// From the call that plays a cue to the first buffer holding it, with nothing else playing.
void BM_AudioEventToDeviceBuffer(benchmark::State& state) {
  std::unique_ptr<rw::AudioSystem> audio = OpenAudio(state);
  if (!audio) return;
  Mix_SetPostMix(NoteSound, nullptr);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last tap has ended
    gHeardAt = 0;
    const auto played = Clock::now();
    audio->Play("tap");
    while (gHeardAt.load() == 0 && Clock::now() - played < std::chrono::seconds(1))
      std::this_thread::yield();
    const auto heard = Clock::time_point(Clock::duration(gHeardAt.load()));
    state.SetIterationTime(std::chrono::duration<double>(heard - played).count());
  }
  Mix_SetPostMix(nullptr, nullptr);
}
BENCHMARK(BM_AudioEventToDeviceBuffer)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
