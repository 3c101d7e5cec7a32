/*
 * Rocks a pivot object about z for as long as a flag stays set. Switching on works out both end
 * angles and starts the task; switching off only clears the flag, which ends the loop after its
 * current cycle.
 */
#include "game/guidance/fukidashi_controller.hpp"

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

void FukidashiController::VisitFields(FieldVisitor& v) {
  v.Field("_centerObj", _centerObj);
  v.Field("_rotateDuration", _rotateDuration);
  v.Field("_moveAngle", _moveAngle);
  v.Field("_isRotateFukidashi", _isRotateFukidashi);
  v.Field("_startRotate", _startRotate);
  v.Field("_endRotate", _endRotate);
}

void FukidashiController::SetActiveFukidashi(bool active) {
  if (!active) {
    _isRotateFukidashi = false;
    return;
  }
  // The angles come from this object; the rotation goes to the pivot.
  const Vec3 e = Object().EulerAngles();
  // With z at 10 and _moveAngle at 30 the ends are -20 and 40; x and y are kept.
  _startRotate = Vec3(e.x, e.y, e.z - _moveAngle);
  _endRotate = Vec3(e.x, e.y, e.z + _moveAngle);
  StartTask(RotateFukidashiAsync(), "RotateFukidashi");
}

Task<> FukidashiController::TiltAsync(Vec3 to) {
  SceneObject* center = _centerObj.Get();
  // Without a pivot the tilt ends at once, but the caller's loop goes on through its two delays.
  if (!center) co_return;
  TweenHandle tilt = GetScene()
                         .Tweens()
                         .Rotate(center->Handle(), to, _rotateDuration)
                         .SetEase(Ease::Linear)
                         .SetLink(center->GetDestroyToken());
  co_await tilt.Await();
}

Task<> FukidashiController::RotateFukidashiAsync() {
  _isRotateFukidashi = true;
  // The flag is read only here, so a begun cycle is always finished.
  while (_isRotateFukidashi) {
    co_await TiltAsync(_startRotate);
    co_await Delay(250);
    co_await TiltAsync(_endRotate);
    co_await Delay(250);
  }
}

}  // namespace rw::game
