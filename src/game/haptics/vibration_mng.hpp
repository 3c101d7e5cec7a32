#pragma once

#include <cstdint>
#include <memory>

#include "platform/services/vibrator_bridge.hpp"

namespace rw::game {

// One vibration on the device. A static class, as the game calls it from anywhere; the host
// installs the bridge at start-up (without one, the device "does not support vibration").
class VibrationMng {
 public:
  static void SetBridge(std::shared_ptr<VibratorBridge> bridge);
  // The player's vibration switch: off, every call below does nothing. A new bridge starts on.
  static void SetSwitchedOn(bool on);
  // Vibrations handed to the device since the bridge was set.
  static int64_t VibrationCount();

  static void ShortVibration();
  static void ShortVibration(int milliseconds, int amplitude);
  static void Vibrate(int64_t milliseconds, int amplitude);
  static int getSDKInt();
  static bool isAndroid() { return true; }
  static void PlaySystemSound(int) {}

 private:
  static void SetUpOnFirstUse();
};

}  // namespace rw::game
