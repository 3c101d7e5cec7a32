#pragma once

#include <string_view>

namespace rw {

enum class ProgressionStatus { Start, Complete, Fail };

// The four answers to a tracking-authorisation request.
class TrackingConsentListener {
 public:
  virtual ~TrackingConsentListener() = default;
  virtual void TrackingConsentNotDetermined() = 0;
  virtual void TrackingConsentRestricted() = 0;
  virtual void TrackingConsentDenied() = 0;
  virtual void TrackingConsentAuthorized() = 0;
};

// The progression analytics service: start, complete and fail of a named progression.
// Events may be sent from any thread; the tracking request belongs to the main thread.
class ProgressionAnalytics {
 public:
  virtual ~ProgressionAnalytics() = default;
  virtual void Initialize() = 0;
  // iOS: asks the user for tracking authorisation; exactly one answer reaches `listener`, on
  // the main thread, unless the request is cancelled first.
  virtual void RequestTrackingAuthorization(TrackingConsentListener& listener) = 0;
  // Drops a pending answer to `listener` (the listener is going away).
  virtual void CancelTrackingAuthorization(TrackingConsentListener& listener) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
};

}  // namespace rw
