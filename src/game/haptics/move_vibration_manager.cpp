/*
 * Decides when and how long to vibrate, and leaves the device work to VibrationMng. Drag travel
 * adds up to a limit that sets off a tick, while passing a pin starts a countdown that silences
 * those ticks. The other calls vibrate at once, even during the countdown.
 */
#include "game/haptics/move_vibration_manager.hpp"

#include "game/haptics/vibration_mng.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void MoveVibrationManager::VisitFields(FieldVisitor& v) {
  v.Field("_waitMaxLength", _waitMaxLength);
  v.Field("_moveVibrationMilSec", _moveVibrationMilSec);
  v.Field("_pinTroughWaitMaxTime", _pinTroughWaitMaxTime);
  v.Field("_vibrationIfReturnTheStretchedLineMilSec", _vibrationIfReturnTheStretchedLineMilSec);
  v.Field("_vibrationIfGoalImgChangedMilSec", _vibrationIfGoalImgChangedMilSec);
  v.Field("_vibrationAmplitude", _vibrationAmplitude);
}

void MoveVibrationManager::Start() {
  if (_waitMaxLength <= 0) _waitMaxLength = 1;
  if (_pinTroughWaitMaxTime <= 0) _pinTroughWaitMaxTime = 1;
  if (_vibrationAmplitude <= 0) _vibrationAmplitude = 40;
}

void MoveVibrationManager::Vibration(int milliseconds) {
  // Without a positive length the fixed short vibration is used, and _vibrationAmplitude plays no
  // part.
  if (milliseconds <= 0)
    VibrationMng::ShortVibration();
  else
    VibrationMng::ShortVibration(milliseconds, _vibrationAmplitude);
}

void MoveVibrationManager::VibrationIfNotInAction(float vecLength) {
  // Travel made in the quiet time is dropped, so counting starts from 0 afterwards.
  if (_pinWait > 0) {
    _waitLength = 0;
    return;
  }
  _waitLength += vecLength;
  // With a limit of 1, three moves of 0.4 reach 1.2 and tick once; the extra 0.2 is not carried
  // over.
  if (_waitLength < _waitMaxLength) return;
  Vibration(_moveVibrationMilSec);
  _waitLength = 0;
}

void MoveVibrationManager::ThroughPin() {
  // A countdown already running picks up this full time at its next step.
  _pinWait = _pinTroughWaitMaxTime;
  // Not the old time: a countdown whose last step reached 0 still waits for its frame, and
  // a second one beside it would halve the quiet time.
  if (!_isCountingDown) StartTask(WaitVibrationAsync(), "WaitVibrationAsync");
}

Task<> MoveVibrationManager::WaitVibrationAsync() {
  _isCountingDown = true;
  while (_pinWait > 0) {
    _pinWait -= GetScene().DeltaTime();
    co_await NextFrame();
  }
  _isCountingDown = false;
}

void MoveVibrationManager::VibrationIfGoalImgChanged() {
  Vibration(_vibrationIfGoalImgChangedMilSec);
}

void MoveVibrationManager::VibrationIfReturnTheStretchedLine() {
  Vibration(_vibrationIfReturnTheStretchedLineMilSec);
}

void MoveVibrationManager::VibrationOneShot() {
  VibrationMng::ShortVibration();
}

void MoveVibrationManager::VibrationOneShot(int vibrationMilSec) {
  Vibration(vibrationMilSec);
}

}  // namespace rw::game
