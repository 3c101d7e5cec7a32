#pragma once

#include <memory>

#include "platform/services/vibrator_bridge.hpp"

namespace rw {

// The vibrator of the machine the game runs on. The desktop has none: a recording bridge with
// the given API level stands in. In the browser, `navigator.vibrate` (a browser without it is
// a device that does not support vibration).
std::shared_ptr<VibratorBridge> MakeDeviceVibrator(int apiLevel, bool supportsVibration);

}  // namespace rw
