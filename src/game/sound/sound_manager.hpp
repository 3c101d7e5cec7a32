#pragma once

#include "platform/scene/component.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace rw::game {

class GameManager;
class ScoreManager;
class SdkManager;

// The game's sound and vibration switches at work, and the sounds no single event fires:
// the music of each screen, ducked while an ad shows and paused with the app in the
// background, and the tick of the stage list as it scrolls. One in the main scene.
class SoundManager : public ComponentOf<SoundManager> {
 public:
  static constexpr std::string_view kTypeName = "SoundManager";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Music volume, over the effects at full volume; while an ad shows; scroll distance in
  // reference pixels between two ticks of the stage list.
  float _musicVolume = 0.35f;
  float _duckedMusicVolume = 0.08f;
  float _scrollTickPixels = 90;
  Ref<ScrollRect> _stageScroll;
  // The fade curtain: the first track waits until it is gone from the title.
  ObjectRef _curtain;

 private:
  void FollowScroll();
  bool CurtainShown() const;
  Ref<GameManager> game_;
  Ref<ScoreManager> score_;
  Ref<SdkManager> sdk_;
  long scrollStep_ = 0;
  bool titleShown_ = false;
};

}  // namespace rw::game
