/*
 * Turns the object to _endRotation and back in a task that lasts until the destroy token fires.
 * Start prepares what the task reads.
 */
#include "game/guidance/rotation_move.hpp"

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

void RotationMove::VisitFields(FieldVisitor& v) {
  v.Field("_startRotation", _startRotation);
  v.Field("_endRotation", _endRotation);
  v.Field("_duration", _duration);
  v.Field("_isMoveFromStart", _isMoveFromStart);
}

void RotationMove::Start() {
  // Stored before the task starts, since SwingAsync tests it first.
  _token = GetDestroyToken();
  // Zero, negative and NaN durations all become 1.
  if (!(_duration > 0)) _duration = 1;
  if (_isMoveFromStart) StartTask(SwingAsync(), "RotationMove");
}

Task<> RotationMove::SwingAsync() {
  while (!_token.Fired()) {
    TweenHandle there = GetScene().Tweens().Rotate(ObjectHandle(), _endRotation, _duration);
    co_await there.SetLink(_token).Await(_token);
    TweenHandle back = GetScene().Tweens().Rotate(ObjectHandle(), _startRotation, _duration);
    co_await back.SetLink(_token).Await(_token);
    co_await NextFrame(1, _token);
  }
}

}  // namespace rw::game
