#pragma once

#include <filesystem>
#include <memory>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/system_registration.hpp"
#include "platform/services/ad_presenter.hpp"
#include "platform/services/local/event_log.hpp"
#include "platform/services/local/local_ad_mediation.hpp"
#include "platform/services/local/local_attribution.hpp"
#include "platform/services/local/local_event_analytics.hpp"
#include "platform/services/local/local_progression_analytics.hpp"
#include "platform/services/local/local_remote_config.hpp"
#include "platform/services/local/local_service_settings.hpp"
#include "platform/services/local/service_thread.hpp"
#include "platform/services/services.hpp"

namespace rw {

class Scene;

// The embedded default: every outside service with no network, as one frame system. It
// registers itself as the scene's `Services` and must be added to the frame loop, which
// drives its clock (game time), the ad presenter and the main-thread answers.
class LocalServices : public FrameSystem {
 public:
  // `eventsFile` is events.jsonl in the data directory. Without a presenter the ads are shown
  // by a headless one.
  LocalServices(Scene& scene, const LocalServiceSettings& settings,
                const std::filesystem::path& eventsFile, AdPresenter* presenter = nullptr);
  ~LocalServices() override;
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // Lockstep: each frame starts only once the service threads have delivered everything due
  // by then, so headless runs replay exactly. Off: they deliver whenever they get to it.
  void SetLockstep(bool lockstep);

  void BeginFrame() override;

  Services& Hub() { return hub_; }
  LocalAdMediation& Ads() { return *ads_; }
  LocalRemoteConfig& RemoteConfig() { return *remoteConfig_; }
  LocalProgressionAnalytics& Progression() { return *progression_; }
  LocalAttribution& Attribution() { return *attribution_; }
  AdPresenter& Presenter() { return *presenter_; }
  // The headless presenter, when no other was given.
  HeadlessAdPresenter* Headless() { return headless_.get(); }
  const EventLog& Events() const { return *eventLog_; }
  ServiceThread& CallbackThread() { return *callbackThread_; }
  ServiceThread& WorkerThread() { return *workerThread_; }

 private:
  Scene& scene_;
  bool lockstep_ = true;
  ServiceClock clock_;
  std::unique_ptr<HeadlessAdPresenter> headless_;
  AdPresenter* presenter_;
  std::unique_ptr<ServiceThread> callbackThread_;
  std::unique_ptr<ServiceThread> workerThread_;
  std::unique_ptr<EventLog> eventLog_;
  std::unique_ptr<LocalAdMediation> ads_;
  std::unique_ptr<LocalRemoteConfig> remoteConfig_;
  std::unique_ptr<LocalEventAnalytics> events_;
  std::unique_ptr<LocalProgressionAnalytics> progression_;
  std::unique_ptr<LocalAttribution> attribution_;
  Services hub_;
  SystemRegistration registration_;
};

}  // namespace rw
