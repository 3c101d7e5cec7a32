#include "platform/services/local/local_services.hpp"

#include "platform/scene/scene.hpp"

namespace rw {

LocalServices::LocalServices(Scene& scene, const LocalServiceSettings& settings,
                             const std::filesystem::path& eventsFile, AdPresenter* presenter)
    : scene_(scene),
      headless_(presenter ? nullptr : std::make_unique<HeadlessAdPresenter>()),
      presenter_(presenter ? presenter : headless_.get()),
      callbackThread_(std::make_unique<ServiceThread>("ads callback", clock_)),
      workerThread_(std::make_unique<ServiceThread>("services worker", clock_)),
      eventLog_(std::make_unique<EventLog>(eventsFile, clock_)),
      ads_(std::make_unique<LocalAdMediation>(settings.mediation, *callbackThread_, *presenter_)),
      remoteConfig_(
          std::make_unique<LocalRemoteConfig>(settings.remoteConfig, *workerThread_, clock_)),
      events_(std::make_unique<LocalEventAnalytics>(*eventLog_)),
      progression_(
          std::make_unique<LocalProgressionAnalytics>(*eventLog_, settings.trackingAnswer)),
      attribution_(std::make_unique<LocalAttribution>(*eventLog_)) {
  clock_.Set(scene.Time());
  hub_ = Services{ads_.get(),         remoteConfig_.get(), events_.get(),
                  progression_.get(), attribution_.get(),  settings.platform};
  registration_ = scene_.Register(hub_);
  SetLockstep(true);
}

void LocalServices::SetLockstep(bool lockstep) {
  lockstep_ = lockstep;
  callbackThread_->SetLockstep(lockstep);
  workerThread_->SetLockstep(lockstep);
}

LocalServices::~LocalServices() {
  // Components that outlive us see no services and leave them alone.
  registration_.Reset();
  // The threads stop first: no handler may run into a service being torn down.
  callbackThread_.reset();
  workerThread_.reset();
}

void LocalServices::BeginFrame() {
  clock_.Set(scene_.Time());
  ads_->UpdateOnMain(clock_.Now());
  progression_->UpdateOnMain();
  callbackThread_->Wake();
  workerThread_->Wake();
  if (!lockstep_) return;
  // Work on one thread may post to the other; drain until both are quiet.
  bool ran = true;
  while (ran) {
    ran = callbackThread_->DrainDue();
    ran = workerThread_->DrainDue() || ran;
  }
}

}  // namespace rw
