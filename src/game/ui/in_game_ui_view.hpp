#pragma once

#include <optional>

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace rw::game {

class DebugUIController;
class InGameUIController;

// The HUD's widgets: level caption, stage list, skip and hint buttons with their blinking
// video marks, and the debug panel (a slider that tunes one value, an OK button for the
// stage jump, the interstitial timer read-out).
class InGameUIView : public ComponentOf<InGameUIView> {
 public:
  static constexpr std::string_view kTypeName = "InGameUIView";
  void VisitFields(FieldVisitor& v) override;
  // The set-up before the view's first frame: at its first showing, so the marks rest in
  // their colour before the stage start asks them to blink.
  void Awake() override;

  void SetLevelText(int level);
  void SetActiveHintButton(bool active);
  void SetActiveMovieImageBlinking(bool active);
  Task<> SkipImageBlinking();
  Task<> HintImageBlinking();

  void InitializeDebugMode(int maxStageLv);
  void SetIntAds(float time, float remoteConfigTime);
  // The master switch of the debug panel, for a run started with the panel on. The
  // switches are read when the view is first shown, so this must come before that.
  void SetDebugMode(bool on) { _isDebugMode = on; }

  bool IsImageBlinking() const { return _isImageBlinking; }
  int DebugStageSelectLv() const { return _debugStageSelectLv; }

  Ref<Button> _stageListButton;
  Ref<Text> _levelText;
  Ref<Button> _stageSkipButton;
  Ref<Button> _hintButton;
  Ref<Image> _skipMovieImage;
  Ref<Image> _hintMovieImage;
  ColorRgba _startImageColor{1, 1, 1, 1};
  ColorRgba _endImageColor{1, 1, 1, 1};
  Ref<InGameUIController> _inGameUIController;

  bool _isDebugMode = false;
  bool _isAngleDebug = false;
  bool _isStageSelectDebug = false;
  bool _isRopeBreakWaitCntDebug = false;
  bool _isIntAdsTimerOnDebug = false;
  bool _isVibrationAmpDebug = false;
  ObjectRef _ingameDebugObject;
  Ref<Slider> _debugSlider;
  ObjectRef _numTextFieldParent;
  Ref<Text> _debugAngleText;
  Ref<Button> _stageSelectOkButton;
  ObjectRef _intAdsTimerParent;
  Ref<Text> _intTimerText;
  Ref<DebugUIController> _debugUIController;

 private:
  void SubscribeButtons();
  void SetUpDebugPanel();
  void OnDebugSliderValue(float value);
  void PlaceLevelCaption();
  // One mark's loop; each loop touches only its own mark and its own two flags.
  Task<> BlinkLoop(Ref<Image> mark, bool& colorEnded, bool& scaleEnded);

  bool _isImageBlinking = false;
  bool _isTweenEndSkipColor = false;
  bool _isTweenEndSkipScale = false;
  bool _isTweenEndHintColor = false;
  bool _isTweenEndHintScale = false;
  int _debugStageSelectLv = 0;
  std::optional<Vec2> authoredCaptionPosition_;
  // Loops asked to stop run to the end of their cycle; asked again meanwhile, they go on.
  TaskHandle skipBlink_;
  TaskHandle hintBlink_;
};

}  // namespace rw::game
