/*
 * Alternates two scene objects in an endless task. Start shows the first and corrects the times,
 * then each pass waits and flips the stored flag.
 */
#include "game/guidance/blink_object_controller.hpp"

#include "platform/scene/scene.hpp"

namespace rw::game {

void BlinkObjectController::VisitFields(FieldVisitor& v) {
  v.Field("_object1", _object1);
  v.Field("_object2", _object2);
  v.Field("_durationMilSec", _durationMilSec);
  v.Field("_startWaitMilSec", _startWaitMilSec);
  v.Field("_isObject1Active", _isObject1Active);
}

void BlinkObjectController::Show(bool first) {
  if (SceneObject* o = _object1.Get()) o->SetActive(first);
  if (SceneObject* o = _object2.Get()) o->SetActive(!first);
  _isObject1Active = first;
}

void BlinkObjectController::Start() {
  Show(true);
  // Zero or less becomes 1, and a negative start wait becomes 0, before the task reads either.
  if (_durationMilSec <= 0) _durationMilSec = 1;
  if (_startWaitMilSec < 0) _startWaitMilSec = 0;
  StartTask(BlinkAsync(), "Blink");
}

Task<> BlinkObjectController::BlinkAsync() {
  co_await Delay(_startWaitMilSec);
  for (;;) {
    co_await Delay(_durationMilSec);
    // The next state comes from the flag Show last stored.
    Show(!_isObject1Active);
    co_await NextFrame();
  }
}

}  // namespace rw::game
