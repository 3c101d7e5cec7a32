#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rw {

// The operating system's vibrator as the game reaches it on Android: the host's
// supports-vibration query, the API level (Build.VERSION.SDK_INT), the "vibrator" system
// service, the old duration-only "vibrate" and, from API level 26, "createOneShot" effects.
class VibratorBridge {
 public:
  // Stand-in for an android.os.VibrationEffect instance.
  struct Effect {
    int64_t milliseconds = 0;
    int amplitude = 0;
  };

  virtual ~VibratorBridge() = default;
  virtual bool SupportsVibration() = 0;
  virtual int ReadSdkInt() = 0;
  // The host's activity class, its current activity and that activity's "vibrator" service,
  // in this order. False when any of them is missing.
  virtual bool AcquireVibratorService() = 0;
  // The class "android.os.VibrationEffect"; exists from API level 26 on.
  virtual bool FindVibrationEffectClass() = 0;
  virtual void Vibrate(int64_t milliseconds) = 0;
  virtual std::optional<Effect> CreateOneShot(int64_t milliseconds, int amplitude) = 0;
  virtual void Vibrate(const Effect& effect) = 0;
};

// The desktop build's vibrator: records every call and reports the API level it was given.
class RecordingVibratorBridge : public VibratorBridge {
 public:
  explicit RecordingVibratorBridge(int apiLevel = 26, bool supportsVibration = true)
      : apiLevel_(apiLevel), supports_(supportsVibration) {}

  bool SupportsVibration() override;
  int ReadSdkInt() override;
  bool AcquireVibratorService() override;
  bool FindVibrationEffectClass() override;
  void Vibrate(int64_t milliseconds) override;
  std::optional<Effect> CreateOneShot(int64_t milliseconds, int amplitude) override;
  void Vibrate(const Effect& effect) override;

  // "vibrate(30)", "createOneShot(30, 200)", "vibrate(effect 30 ms, amplitude 200)", ...
  std::vector<std::string> Calls() const;
  void ClearCalls();

 private:
  void Record(std::string call);
  int apiLevel_;
  bool supports_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace rw
