/*
 * Turns clicks into controller calls, blinks the two video marks, places the level caption and
 * runs the debug slider. Awake makes the subscriptions that the debug switches ask for;
 * InitializeDebugMode sets the slider's range and may run before or after it. A slider change goes
 * to the one value the switches pick, or is kept until OK is clicked. The two blink loops share
 * one running flag, but each waits on its own pair of tween flags.
 */
#include "game/ui/in_game_ui_view.hpp"

#include <optional>
#include <string>

#include "game/ui/click_stream.hpp"
#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/pulse_tween.hpp"
#include "game/ui/ui_numbers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rw::game {

void InGameUIView::VisitFields(FieldVisitor& v) {
  v.Field("_stageListButton", _stageListButton);
  v.Field("_levelText", _levelText);
  v.Field("_stageSkipButton", _stageSkipButton);
  v.Field("_hintButton", _hintButton);
  v.Field("_skipMovieImage", _skipMovieImage);
  v.Field("_hintMovieImage", _hintMovieImage);
  v.Field("_startImageColor", _startImageColor);
  v.Field("_endImageColor", _endImageColor);
  v.Field("_inGameUIController", _inGameUIController);
  v.Field("_isDebugMode", _isDebugMode);
  v.Field("_isAngleDebug", _isAngleDebug);
  v.Field("_isStageSelectDebug", _isStageSelectDebug);
  v.Field("_isRopeBreakWaitCntDebug", _isRopeBreakWaitCntDebug);
  v.Field("_isIntAdsTimerOnDebug", _isIntAdsTimerOnDebug);
  v.Field("_isVibrationAmpDebug", _isVibrationAmpDebug);
  v.Field("_ingameDebugObject", _ingameDebugObject);
  v.Field("_debugSlider", _debugSlider);
  v.Field("_numTextFieldParent", _numTextFieldParent);
  v.Field("_debugAngleText", _debugAngleText);
  v.Field("_stageSelectOkButton", _stageSelectOkButton);
  v.Field("_intAdsTimerParent", _intAdsTimerParent);
  v.Field("_intTimerText", _intTimerText);
  v.Field("_debugUIController", _debugUIController);
}

void InGameUIView::Awake() {
  SubscribeButtons();
  SetUpDebugPanel();
  for (const Ref<Image>& mark : {_skipMovieImage, _hintMovieImage})
    if (mark) mark->SetColor(_startImageColor);
}

void InGameUIView::SubscribeButtons() {
  using Action = void (InGameUIController::*)();
  // A button that is not set is passed over, so a HUD without, say, a skip button still gets its
  // other subscriptions.
  auto subscribe = [this](const Ref<Button>& button, Action action) {
    if (!button) return;
    SubscribeClickThenWait(
        *button, *this,
        [this, action] {
          // The controller is looked up at the click, not at the subscription, so it may be set
          // later or be gone by then.
          if (InGameUIController* controller = _inGameUIController.Get()) (controller->*action)();
        },
        kClickWaitMs);
  };
  subscribe(_stageListButton, &InGameUIController::DisplayStageList);
  subscribe(_stageSkipButton, &InGameUIController::StageSkip);
  subscribe(_hintButton, &InGameUIController::DisplayHint);
}

void InGameUIView::SetUpDebugPanel() {
  const DestroyToken token = GetDestroyToken();
  if (_isDebugMode) {
    // The read-out and the jump start from what the slider holds: the stage start may have
    // set it before these subscriptions existed.
    if (const Slider* slider = _debugSlider.Get()) {
      if (Text* text = _debugAngleText.Get()) text->SetText(FloatText(slider->Value()));
      // The angle switch wins over the stage switch here as it does in OnDebugSliderValue;
      // otherwise an angle would be taken for a stage level.
      if (_isStageSelectDebug && !_isAngleDebug)
        _debugStageSelectLv = TruncateToInt(slider->Value());
    }
    if (Slider* slider = _debugSlider.Get())
      slider->SubscribeValueChanged(
          [this](float value) -> Task<> {
            OnDebugSliderValue(value);
            co_return;
          },
          token);
  } else if (SceneObject* panel = _ingameDebugObject.Get()) {
    panel->SetActive(false);
  }
  if (Button* ok = _stageSelectOkButton.Get()) {
    const bool stageJump = _isDebugMode && _isStageSelectDebug;
    ok->Object().SetActive(stageJump);
    // No wait after the jump: the next click is taken at once.
    if (stageJump)
      ok->SubscribeClick(
          [this]() -> Task<> {
            DebugUIController* debug = _debugUIController.Get();
            // The level starts at 0, which stands for no stage chosen, so OK does nothing until
            // the slider has given at least 1.
            if (debug && _debugStageSelectLv >= 1) debug->DebugGotoStage(_debugStageSelectLv);
            co_return;
          },
          token);
  }
  // Checked apart from _isDebugMode and after the rest, so the slider is hidden even when the code
  // above has just subscribed to it.
  if (_isIntAdsTimerOnDebug) {
    if (SceneObject* timer = _intAdsTimerParent.Get()) timer->SetActive(true);
    if (Slider* slider = _debugSlider.Get()) slider->Object().SetActive(false);
    if (SceneObject* number = _numTextFieldParent.Get()) number->SetActive(false);
  }
}

// The read-out follows each change, but only the first switch found on receives the value: with
// angle and vibration both on, only the angle changes. A stage level is merely stored here,
// because the jump waits for the OK click.
void InGameUIView::OnDebugSliderValue(float value) {
  if (Text* text = _debugAngleText.Get()) text->SetText(FloatText(value));
  DebugUIController* debug = _debugUIController.Get();
  if (_isAngleDebug) {
    if (debug) debug->DebugSetRopeAngle(value);
  } else if (_isStageSelectDebug) {
    _debugStageSelectLv = TruncateToInt(value);
  } else if (_isRopeBreakWaitCntDebug) {
    if (debug) debug->DebugSetRopeBreakWaitCount(value);
  } else if (_isVibrationAmpDebug) {
    if (debug) debug->DebugSetVibrationAmp(value);
  }
}

void InGameUIView::InitializeDebugMode(int maxStageLv) {
  Slider* slider = _debugSlider.Get();
  if (!_isDebugMode || !slider) return;
  // Maximum first, then minimum, then the value; the angle slider keeps its authored range.
  auto setRange = [slider](float max, float min, float value) {
    slider->SetMaxValue(max);
    slider->SetMinValue(min);
    slider->SetValue(value);
  };
  // With a maxStageLv of 50 the slider runs from 1 to 50 and starts at 1. Each call puts the
  // slider back to its start value, so a position chosen earlier is not kept.
  if (_isStageSelectDebug)
    setRange(static_cast<float>(maxStageLv), 1, 1);
  else if (_isRopeBreakWaitCntDebug)
    setRange(20, 1, 10);
  else if (_isVibrationAmpDebug)
    setRange(255, -1, 10);
}

void InGameUIView::SetIntAds(float time, float remoteConfigTime) {
  if (Text* text = _intTimerText.Get())
    text->SetText(FloatText(time) + " / " + FloatText(remoteConfigTime));
}

void InGameUIView::SetLevelText(int level) {
  if (Text* text = _levelText.Get()) text->SetText("LEVEL " + std::to_string(level));
}

void InGameUIView::SetActiveHintButton(bool active) {
  if (Button* hint = _hintButton.Get()) hint->Object().SetActive(active);
  // Must follow the line above, because the placement reads the hint button's active flag.
  PlaceLevelCaption();
}

namespace {

struct Span {
  float left = 0;
  float right = 0;
};

// Where an element laid out from the same point of the same parent as `caption` reaches
// across, in that parent's reference pixels from the point; nothing for any other layout.
std::optional<Span> SpanBeside(const RectTransform& caption, const Component& element) {
  const RectTransform* rect = element.Object().GetComponent<RectTransform>();
  // Two positions can be compared only if they are measured from the same anchor in the same
  // parent. A stretched element is refused too, as its SizeDelta is not its width.
  if (!rect || !(element.Object().Parent() == caption.Object().Parent()) ||
      rect->AnchorMin().x != rect->AnchorMax().x || rect->AnchorMin().x != caption.AnchorMin().x)
    return std::nullopt;
  const float width = rect->SizeDelta().x;
  // The anchored position is where the pivot lies, so the part of the width left of the pivot is
  // taken off: position 50, pivot 0.5 and width 100 give a span from 0 to 100.
  const float left = rect->AnchoredPosition().x - rect->Pivot().x * width;
  return Span{left, left + width};
}

}  // namespace

// While the hint button is hidden (a tutorial stage, a hint already bought) the caption
// moves to the middle of the gap between the stage list and skip buttons, instead of
// sitting beside an empty place; it goes back to its authored place with the hint button.
void InGameUIView::PlaceLevelCaption() {
  Text* text = _levelText.Get();
  const Button* list = _stageListButton.Get();
  const Button* skip = _stageSkipButton.Get();
  const Button* hint = _hintButton.Get();
  RectTransform* caption = text ? text->Object().GetComponent<RectTransform>() : nullptr;
  if (!caption || !list || !skip || !hint) return;
  if (caption->AnchorMin().x != caption->AnchorMax().x) return;  // stretched: it centres itself
  // Stored once, before the first move. Each call starts again from this position, so repeated
  // hiding and showing never adds up to a drift.
  if (!authoredCaptionPosition_) authoredCaptionPosition_ = caption->AnchoredPosition();
  Vec2 at = *authoredCaptionPosition_;
  const std::optional<Span> before = SpanBeside(*caption, *list);
  const std::optional<Span> after = SpanBeside(*caption, *skip);
  // If either span is unknown or the buttons leave no gap, the caption keeps its authored place
  // even with the hint hidden.
  if (!hint->Object().ActiveSelf() && before && after && before->right < after->left) {
    const float width = caption->SizeDelta().x;
    // The first term is the caption's left edge, the second brings it to the pivot. With a gap
    // from 100 to 500, width 200 and pivot 0.5 this is 200 + 100 = 300, the middle of the gap;
    // with pivot 0 it is 200, and the caption still covers 200 to 400.
    at.x = (before->right + after->left - width) / 2 + caption->Pivot().x * width;
  }
  caption->SetAnchoredPosition(at);
}

void InGameUIView::SetActiveMovieImageBlinking(bool active) {
  if (!active) {
    // Only the flag is lowered: the loops read it at the top of a cycle and finish the one they
    // are in.
    _isImageBlinking = false;
    return;
  }
  if (_isImageBlinking) return;
  _isImageBlinking = true;
  // Loops still in their last cycle see the flag raised again and carry on. Starting new ones
  // beside them would put two loops on the same mark and the same tween flags.
  if (!skipBlink_.IsDone() || !hintBlink_.IsDone()) return;
  TaskScheduler& tasks = GetScene().Tasks();
  skipBlink_ = tasks.Start(SkipImageBlinking(), GetDestroyToken(), "SkipImageBlinking");
  hintBlink_ = tasks.Start(HintImageBlinking(), GetDestroyToken(), "HintImageBlinking");
}

Task<> InGameUIView::SkipImageBlinking() {
  return BlinkLoop(_skipMovieImage, _isTweenEndSkipColor, _isTweenEndSkipScale);
}

Task<> InGameUIView::HintImageBlinking() {
  return BlinkLoop(_hintMovieImage, _isTweenEndHintColor, _isTweenEndHintScale);
}

// The flags are held by reference across the waits, so they must outlive the task. They are
// members of this view, and the loops are started with its destroy token.
Task<> InGameUIView::BlinkLoop(Ref<Image> mark, bool& colorEnded, bool& scaleEnded) {
  auto bothEnded = [&colorEnded, &scaleEnded] { return colorEnded && scaleEnded; };
  auto half = [&](Vec3 scale, ColorRgba color) {
    Image* image = mark.Get();
    if (!image) return false;  // a missing mark has nothing to blink
    // This lowers both flags before it returns, so the wait that follows cannot pass on the result
    // of the previous half.
    StartPulseHalf(*this, image->ObjectHandle(), scale, *image, image->ObjectHandle(), color, 0.5f,
                   scaleEnded, colorEnded);
    return true;
  };
  // A cycle is two half-second tweens, each followed by a pause. As the flag is tested only here,
  // a stopped mark comes to rest in its start colour at scale 0.5, not halfway through a tween.
  while (_isImageBlinking) {
    if (!half({0.7f, 0.7f, 1}, _endImageColor)) co_return;
    co_await WaitUntil(bothEnded);
    co_await Delay(500);
    if (!half({0.5f, 0.5f, 1}, _startImageColor)) co_return;
    co_await WaitUntil(bothEnded);
    co_await Delay(500);
  }
}

}  // namespace rw::game
