#pragma once

#include <cstdint>
#include <memory>

#include "platform/services/vibrator_bridge.hpp"

namespace rw::game {

// One vibration on the device. A static class, as the game calls it from anywhere; a run
// installs the bridge for its lifetime with a VibratorBridgeScope (without one, the device
// "does not support vibration").
class VibrationMng {
 public:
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
  friend class VibratorBridgeScope;
  // Returns the bridge it replaces.
  static std::shared_ptr<VibratorBridge> SetBridge(std::shared_ptr<VibratorBridge> bridge);
  static void SetUpOnFirstUse();
};

// The bridge the game's vibration calls reach while the scope lives; the one before comes
// back when it ends. The one place that sets the bridge.
class VibratorBridgeScope {
 public:
  explicit VibratorBridgeScope(std::shared_ptr<VibratorBridge> bridge)
      : previous_(VibrationMng::SetBridge(std::move(bridge))) {}
  ~VibratorBridgeScope() { VibrationMng::SetBridge(std::move(previous_)); }
  VibratorBridgeScope(const VibratorBridgeScope&) = delete;
  VibratorBridgeScope& operator=(const VibratorBridgeScope&) = delete;

 private:
  std::shared_ptr<VibratorBridge> previous_;
};

}  // namespace rw::game
