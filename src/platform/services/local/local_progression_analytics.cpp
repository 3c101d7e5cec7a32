/*
 * Writes progression events to the log as they come, but holds tracking requests in a list until
 * UpdateOnMain answers them all with the one configured answer.
 */
#include "platform/services/local/local_progression_analytics.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rw {

void LocalProgressionAnalytics::Initialize() {
  initializations_.fetch_add(1);
}

void LocalProgressionAnalytics::RequestTrackingAuthorization(TrackingConsentListener& listener) {
  pending_.push_back(&listener);
}

void LocalProgressionAnalytics::CancelTrackingAuthorization(TrackingConsentListener& listener) {
  // Drops every entry of this listener, so one that asked twice is withdrawn whole. The list holds
  // raw pointers, so a waiting listener must stay alive or cancel first.
  std::erase(pending_, &listener);
}

void LocalProgressionAnalytics::UpdateOnMain() {
  // The list is emptied before the first answer, so a listener that asks again from its callback
  // joins the next frame instead of growing the vector being walked.
  auto answering = std::move(pending_);
  pending_.clear();
  for (TrackingConsentListener* listener : answering) {
    switch (answer_) {
      case TrackingAnswer::NotDetermined:
        listener->TrackingConsentNotDetermined();
        break;
      case TrackingAnswer::Restricted:
        listener->TrackingConsentRestricted();
        break;
      case TrackingAnswer::Denied:
        listener->TrackingConsentDenied();
        break;
      case TrackingAnswer::Authorized:
        listener->TrackingConsentAuthorized();
        break;
    }
  }
}

void LocalProgressionAnalytics::AddProgressionEvent(ProgressionStatus status,
                                                    std::string_view progression) {
  const char* text = status == ProgressionStatus::Start      ? "Start"
                     : status == ProgressionStatus::Complete ? "Complete"
                                                             : "Fail";
  log_.Append(std::string("\"service\":\"progression\",\"status\":\"") + text +
              "\",\"name\":" + nlohmann::json(progression).dump());
}

}  // namespace rw
