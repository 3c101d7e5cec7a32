#pragma once

#include <atomic>
#include <vector>

#include "platform/services/local/event_log.hpp"
#include "platform/services/local/local_service_settings.hpp"
#include "platform/services/progression_analytics.hpp"

namespace rw {

// Progression analytics into events.jsonl: {"time", "service":"progression", "status":
// "Start"|"Complete"|"Fail", "name"}. The tracking request is answered with the settings'
// answer at the next frame.
class LocalProgressionAnalytics : public ProgressionAnalytics {
 public:
  LocalProgressionAnalytics(EventLog& log, TrackingAnswer answer) : log_(log), answer_(answer) {}

  void Initialize() override;
  void RequestTrackingAuthorization(TrackingConsentListener& listener) override;
  void CancelTrackingAuthorization(TrackingConsentListener& listener) override;
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression) override;

  // Main thread, once per frame: delivers pending tracking answers.
  void UpdateOnMain();
  bool IsInitialized() const { return initializations_.load() > 0; }
  int Initializations() const { return initializations_.load(); }

 private:
  EventLog& log_;
  TrackingAnswer answer_;
  std::atomic<int> initializations_{0};
  std::vector<TrackingConsentListener*> pending_;  // main thread only
};

}  // namespace rw
