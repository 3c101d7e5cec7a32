/*
 * Forwards the start button's click to the controller and runs the button's pulse as a task.
 * SetActiveMoveButton only sets the wish to pulse and starts the loop if none is running; the loop
 * reads that wish once per cycle. Each half starts two tweens through TweenTo and waits on the two
 * end flags.
 */
#include "game/ui/title_ui_view.hpp"

#include "game/ui/click_stream.hpp"
#include "game/ui/pulse_tween.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void TitleUIView::VisitFields(FieldVisitor& v) {
  v.Field("_startButton", _startButton);
  v.Field("_circleImage", _circleImage);
  v.Field("_titleUIController", _titleUIController);
  v.Field("_startColor", _startColor);
  v.Field("_endColor", _endColor);
}

void TitleUIView::Start() {
  Button* button = _startButton.Get();
  if (!button) return;
  SubscribeClickThenWait(
      *button, *this,
      [this] {
        if (TitleUIController* controller = _titleUIController.Get()) controller->PushStartButton();
      },
      kClickWaitMs);
}

void TitleUIView::SetActiveMoveButton(bool active) {
  if (!active) {
    // Only the flag changes: the loop sees it at its next check, after the return half, so the
    // button is not left enlarged.
    _isMoveButton = false;
    return;
  }
  if (_isMoveButton) return;
  _isMoveButton = true;
  // A loop still finishing its last cycle picks up the flag just set; a second one would run its
  // tweens on the same button and circle.
  if (!pulseLoop_.IsDone()) return;
  pulseLoop_ = StartTask(MoveButtonAsync(), "MoveButtonAsync");
}

bool TitleUIView::TweenTo(Vec3 scale, ColorRgba color) {
  Button* button = _startButton.Get();
  Image* circle = _circleImage.Get();
  if (!button || !circle) {
    // The pulse waits for both tweens; without either it would wait for ever.
    log::Error("TitleUIView on '" + Object().Path() +
               "' needs _startButton and _circleImage to pulse");
    // Cleared so that a later SetActiveMoveButton(true) tries again instead of returning early.
    _isMoveButton = false;
    return false;
  }
  StartPulseHalf(*this, button->ObjectHandle(), scale, *circle, circle->ObjectHandle(), color, 0.5f,
                 _isTweenEndScale, _isTweenEndColor);
  return true;
}

Task<> TitleUIView::MoveButtonAsync() {
  auto bothEnded = [this] { return _isTweenEndColor && _isTweenEndScale; };
  while (_isMoveButton) {
    if (!TweenTo({1.2f, 1.2f, 1}, _endColor)) co_return;
    co_await WaitUntil(bothEnded);
    // The pause comes only at the enlarged end; after the return half the next cycle follows at
    // once.
    co_await Delay(500);
    if (!TweenTo({1, 1, 1}, _startColor)) co_return;
    co_await WaitUntil(bothEnded);
  }
}

}  // namespace rw::game
