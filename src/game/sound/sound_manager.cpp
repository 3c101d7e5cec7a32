/*
 * Carries the saved switches, the ad state and the game status over to the audio system once per
 * frame. Start looks up the managers, sets the volumes and subscribes to foreground changes;
 * Update then polls, so a change needs no notification to be heard. Music choice comes from
 * MusicOf, held back by a latch until the title is uncovered, and FollowScroll turns list movement
 * into ticks.
 */
#include "game/sound/sound_manager.hpp"

#include <cmath>

#include "game/flow/game_manager.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/sound/sound_cues.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {
namespace {

std::string_view MusicOf(GameStatus status) {
  switch (status) {
    case GameStatus::None:
      return {};
    case GameStatus::Title:
    case GameStatus::StageSelect:
      return kTitleMusic;
    // Every status not named above gets the play track, a newly added one included.
    default:
      return kPlayMusic;
  }
}

}  // namespace

void SoundManager::VisitFields(FieldVisitor& v) {
  v.Field("_musicVolume", _musicVolume);
  v.Field("_duckedMusicVolume", _duckedMusicVolume);
  v.Field("_scrollTickPixels", _scrollTickPixels);
  v.Field("_stageScroll", _stageScroll);
  v.Field("_curtain", _curtain);
}

void SoundManager::Start() {
  Scene& scene = GetScene();
  game_ = scene.FindComponent<GameManager>();
  score_ = scene.FindComponent<ScoreManager>();
  sdk_ = scene.FindComponent<SdkManager>();
  if (AudioSystem* audio = scene.System<AudioSystem>()) {
    AudioSystem::Volumes volumes;
    volumes.music = _musicVolume;
    volumes.duckedMusic = _duckedMusicVolume;
    audio->SetVolumes(volumes);
  }
  if (AppLifecycle* lifecycle = scene.System<AppLifecycle>()) {
    // The callback holds the scene by reference and looks the audio system up at each change, so
    // it copes with a scene that has none.
    lifecycle->Subscribe(ObjectHandle(), [&scene](bool foreground) {
      if (AudioSystem* audio = scene.System<AudioSystem>()) audio->SetPaused(!foreground);
    });
  }
}

void SoundManager::Update() {
  // The record's switches are read every frame: the settings panel and a loaded record
  // change them, and both take effect in the same frame.
  if (const ScoreManager* score = score_.Get()) VibrationMng::SetSwitchedOn(score->Vibration != 0);
  AudioSystem* audio = GetScene().System<AudioSystem>();
  if (!audio) return;
  if (const ScoreManager* score = score_.Get()) audio->SetEnabled(score->Sound != 0);
  const SdkManager* sdk = sdk_.Get();
  audio->SetDucked(sdk && (sdk->IsShowInterstitial() || sdk->IsShowReward()));
  if (const GameManager* game = game_.Get()) {
    // The first track, and with it the device, waits until the title has faded in, so the
    // first screen never waits for either.
    if (!titleShown_) titleShown_ = game->GetGameStatus() == GameStatus::Title && !CurtainShown();
    // The latch never resets, so once the title has been seen uncovered the music follows every
    // later status.
    if (titleShown_) audio->PlayMusic(MusicOf(game->GetGameStatus()));
  }
  FollowScroll();
}

bool SoundManager::CurtainShown() const {
  // An unset curtain counts as gone, and then the title alone starts the music.
  const SceneObject* curtain = _curtain.Get();
  return curtain && curtain->ActiveInHierarchy();
}

void SoundManager::FollowScroll() {
  const ScrollRect* scroll = _stageScroll.Get();
  const GameManager* game = game_.Get();
  if (!scroll || _scrollTickPixels <= 0) return;
  // Floor makes the steps equally wide on both sides of zero: at 90 pixels, offsets 95 and 179 are
  // both step 1, and -10 is step -1.
  const long step = std::lround(std::floor(scroll->Offset() / _scrollTickPixels));
  const bool listShown = game && game->GetGameStatus() == GameStatus::StageSelect;
  if (listShown && step != scrollStep_) PlayCue(GetScene(), Cue::ScrollTick);
  // The step is stored even while the list is hidden, so movement made then causes no tick when it
  // opens. A jump over several steps in one frame ticks once.
  scrollStep_ = step;
}

}  // namespace rw::game
