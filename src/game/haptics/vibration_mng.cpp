/*
 * Sends vibrations through a replaceable bridge, using shared state behind one mutex. A call
 * passes the player's switch, then a one-time probe of the device, then the branch for its API
 * level. Only calls that reach the bridge's Vibrate are counted.
 */
#include "game/haptics/vibration_mng.hpp"

#include <mutex>
#include <utility>

namespace rw::game {
namespace {

// The mutex guards every other field; setUp tells whether the two probe results below it have been
// filled in.
struct State {
  std::mutex mutex;
  std::shared_ptr<VibratorBridge> bridge;
  bool setUp = false;
  bool hasVibrator = false;
  bool hasEffectClass = false;
  bool switchedOn = true;
  int64_t count = 0;
};

State& TheState() {
  static State state;
  return state;
}

// Returns a shared copy, so the bridge stays alive for the caller even if another replaces it
// after the lock is released.
std::shared_ptr<VibratorBridge> Bridge() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.bridge;
}

// Null while the player has switched vibration off.
std::shared_ptr<VibratorBridge> VibratingBridge() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.switchedOn ? s.bridge : nullptr;
}

void Counted() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  ++s.count;
}

}  // namespace

std::shared_ptr<VibratorBridge> VibrationMng::SetBridge(std::shared_ptr<VibratorBridge> bridge) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  std::shared_ptr<VibratorBridge> previous = std::exchange(s.bridge, std::move(bridge));
  // Probe results belong to the old bridge, so the next vibration must probe again.
  s.setUp = false;
  s.hasVibrator = false;
  s.hasEffectClass = false;
  s.switchedOn = true;
  s.count = 0;
  return previous;
}

void VibrationMng::SetSwitchedOn(bool on) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.switchedOn = on;
}

int64_t VibrationMng::VibrationCount() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.count;
}

void VibrationMng::SetUpOnFirstUse() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Without a bridge setUp stays false, so a later call can still probe.
  if (s.setUp || !s.bridge) return;
  s.setUp = true;
  s.hasVibrator = s.bridge->AcquireVibratorService();
  // android.os.VibrationEffect only exists from API level 26; looking it up below that
  // raises a class-not-found error on the device, so older systems never touch it.
  s.hasEffectClass = s.bridge->ReadSdkInt() >= 26 && s.bridge->FindVibrationEffectClass();
}

void VibrationMng::ShortVibration() {
  auto bridge = VibratingBridge();
  if (bridge && bridge->SupportsVibration()) Vibrate(50, 10);
}

void VibrationMng::ShortVibration(int milliseconds, int amplitude) {
  auto bridge = VibratingBridge();
  if (bridge && bridge->SupportsVibration()) Vibrate(milliseconds, amplitude);
}

// Ignores the player's switch; 0 means there is no bridge.
int VibrationMng::getSDKInt() {
  auto bridge = Bridge();
  return bridge ? bridge->ReadSdkInt() : 0;
}

void VibrationMng::Vibrate(int64_t milliseconds, int amplitude) {
  auto bridge = VibratingBridge();
  if (!bridge) return;
  SetUpOnFirstUse();
  State& s = TheState();
  bool hasVibrator, hasEffectClass;
  {
    // The flags are copied and the lock released, because Counted locks the same mutex, which is
    // not recursive.
    std::lock_guard lock(s.mutex);
    hasVibrator = s.hasVibrator;
    hasEffectClass = s.hasEffectClass;
  }
  if (!hasVibrator) return;
  // The older call takes no amplitude, so that argument is unused here.
  if (bridge->ReadSdkInt() < 26) {
    bridge->Vibrate(milliseconds);
    Counted();
    return;
  }
  if (!hasEffectClass) return;
  // No effect object means no vibration and no count.
  if (auto effect = bridge->CreateOneShot(milliseconds, amplitude)) {
    bridge->Vibrate(*effect);
    Counted();
  }
}

}  // namespace rw::game
