/*
 * Answers vibrator calls without hardware and keeps a text log of them in call order. The log is
 * guarded by one mutex, taken in Record, Calls and ClearCalls, so calls may come from several
 * threads. SupportsVibration is the one query that leaves no entry.
 */
#include "platform/services/vibrator_bridge.hpp"

namespace rw {

void RecordingVibratorBridge::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> RecordingVibratorBridge::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingVibratorBridge::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

bool RecordingVibratorBridge::SupportsVibration() {
  return supports_;
}

int RecordingVibratorBridge::ReadSdkInt() {
  Record("SDK_INT");
  return apiLevel_;
}

bool RecordingVibratorBridge::AcquireVibratorService() {
  Record("getSystemService(vibrator)");
  return true;
}

bool RecordingVibratorBridge::FindVibrationEffectClass() {
  Record("FindClass(android.os.VibrationEffect)");
  return apiLevel_ >= 26;
}

void RecordingVibratorBridge::Vibrate(int64_t milliseconds) {
  Record("vibrate(" + std::to_string(milliseconds) + ")");
}

std::optional<VibratorBridge::Effect> RecordingVibratorBridge::CreateOneShot(int64_t milliseconds,
                                                                             int amplitude) {
  Record("createOneShot(" + std::to_string(milliseconds) + ", " + std::to_string(amplitude) + ")");
  // The call is already logged here, so at API level 25 the log shows createOneShot although no
  // effect comes back.
  if (apiLevel_ < 26) return std::nullopt;
  return Effect{milliseconds, amplitude};
}

void RecordingVibratorBridge::Vibrate(const Effect& effect) {
  Record("vibrate(effect " + std::to_string(effect.milliseconds) + " ms, amplitude " +
         std::to_string(effect.amplitude) + ")");
}

}  // namespace rw
