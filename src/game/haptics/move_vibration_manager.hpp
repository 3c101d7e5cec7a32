#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// Paces vibrations: drag ticks by hand travel, quiet time after a wrap, and the lengths of
// the goal and pull-back vibrations. One in the main scene for the whole run.
class MoveVibrationManager : public ComponentOf<MoveVibrationManager> {
 public:
  static constexpr std::string_view kTypeName = "MoveVibrationManager";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void VibrationIfNotInAction(float vecLength);
  void ThroughPin();
  Task<> WaitVibrationAsync();
  void VibrationIfGoalImgChanged();
  void VibrationIfReturnTheStretchedLine();
  void VibrationOneShot();
  void VibrationOneShot(int vibrationMilSec);
  void DebugSetAmplitude(int amplitude) { _vibrationAmplitude = amplitude; }

  float WaitLength() const { return _waitLength; }
  float PinWait() const { return _pinWait; }
  int Amplitude() const { return _vibrationAmplitude; }

  float _waitMaxLength = 0;
  int _moveVibrationMilSec = 0;
  float _pinTroughWaitMaxTime = 0;
  int _vibrationIfReturnTheStretchedLineMilSec = 0;
  int _vibrationIfGoalImgChangedMilSec = 0;
  int _vibrationAmplitude = 0;

 private:
  void Vibration(int milliseconds);
  float _waitLength = 0;
  float _pinWait = 0;
  bool _isCountingDown = false;
};

}  // namespace rw::game
