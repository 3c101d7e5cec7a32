#include <emscripten.h>

#include "platform/services/device_vibrator.hpp"

// Plain functions of the page; EM_JS keeps their bodies out of the C++ parser.
EM_JS(int, ropewrap_can_vibrate, (), {
  return typeof navigator != 'undefined' && typeof navigator.vibrate == 'function' ? 1 : 0;
});
EM_JS(void, ropewrap_vibrate, (double milliseconds), {
  if (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function')
    navigator.vibrate(milliseconds);
});

namespace rw {
namespace {

// navigator.vibrate takes a duration only: the amplitude of a one-shot effect is dropped.
// The browser answers false when it will not vibrate (no user gesture yet, a page in the
// background); that is silence, not an error.
class NavigatorVibratorBridge : public VibratorBridge {
 public:
  bool SupportsVibration() override { return ropewrap_can_vibrate() != 0; }
  // The path of the newer Android systems: one-shot effects, handed on as durations.
  int ReadSdkInt() override { return 26; }
  bool AcquireVibratorService() override { return SupportsVibration(); }
  bool FindVibrationEffectClass() override { return true; }
  void Vibrate(int64_t milliseconds) override { VibrateFor(milliseconds); }
  std::optional<Effect> CreateOneShot(int64_t milliseconds, int amplitude) override {
    return Effect{milliseconds, amplitude};
  }
  void Vibrate(const Effect& effect) override { VibrateFor(effect.milliseconds); }

 private:
  static void VibrateFor(int64_t milliseconds) {
    ropewrap_vibrate(static_cast<double>(milliseconds));
  }
};

}  // namespace

std::shared_ptr<VibratorBridge> MakeDeviceVibrator(int, bool) {
  return std::make_shared<NavigatorVibratorBridge>();
}

}  // namespace rw
