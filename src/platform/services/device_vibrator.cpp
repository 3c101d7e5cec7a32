/*
 * Builds a recording bridge from the caller's API level and vibration support.
 */
#include "platform/services/device_vibrator.hpp"

namespace rw {

std::shared_ptr<VibratorBridge> MakeDeviceVibrator(int apiLevel, bool supportsVibration) {
  return std::make_shared<RecordingVibratorBridge>(apiLevel, supportsVibration);
}

}  // namespace rw
