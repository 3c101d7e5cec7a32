/*
 * Plays an ad network locally: loads finish after set delays, random draws decide fill and display
 * failures, and subscribers hear the outcome on the callback thread. A load makes a unit ready, a
 * show uses it up, and the presenter's callbacks become notifications. mutex_ guards units,
 * banners, settings, counters and the random generator, while subscriptionsMutex_ guards the
 * subscriber list; handlers run with neither held. Banner changes raise a version number, which
 * UpdateOnMain compares to bring the presenter up to date.
 */
#include "platform/services/local/local_ad_mediation.hpp"

#include <algorithm>

#include "platform/log/log.hpp"

namespace rw {

// One handler and the filter that selects it. Ownership is shared so that a dispatch can keep its
// copy of the list alive after an entry is removed. With sdkInitialized set, initHandler is the
// one called and format and event are ignored.
struct LocalAdMediation::Subscription {
  AdSubscriberId subscriber = 0;
  bool sdkInitialized = false;
  AdFormat format = AdFormat::Interstitial;
  AdEvent event = AdEvent::Loaded;
  AdHandler handler;
  std::function<void()> initHandler;
  // Held while the handler runs, so removal can wait for it. Recursive: a handler may remove
  // its own subscriber.
  std::recursive_mutex callMutex;
  bool active = true;  // guarded by callMutex
};

namespace {

std::string_view FormatText(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Rewarded:
      return "REWARDED";
  }
  return "INTER";
}

}  // namespace

LocalAdMediation::LocalAdMediation(const LocalMediationSettings& settings,
                                   ServiceThread& callbackThread, AdPresenter& presenter)
    : callback_(callbackThread),
      presenter_(presenter),
      settings_(settings),
      random_(settings.seed) {}

LocalAdMediation::~LocalAdMediation() = default;

AdSubscriberId LocalAdMediation::NewSubscriber() {
  return nextSubscriber_.fetch_add(1);
}

// Works in two stages. Under the list lock the id is marked as removed and its entries are taken
// out, so no later dispatch finds them. Then each callMutex is taken, which waits for a handler
// running on another thread. The list lock is released before that wait because the running
// handler may need it, for example to subscribe.
void LocalAdMediation::RemoveSubscriber(AdSubscriberId subscriber) {
  std::vector<std::shared_ptr<Subscription>> gone;
  {
    std::lock_guard lock(subscriptionsMutex_);
    removed_.insert(subscriber);
    // The stable partition keeps the remaining handlers in subscription order, which is also the
    // order they are called in.
    auto keep = std::stable_partition(subscriptions_.begin(), subscriptions_.end(),
                                      [&](auto& s) { return s->subscriber != subscriber; });
    gone.assign(keep, subscriptions_.end());
    subscriptions_.erase(keep, subscriptions_.end());
  }
  for (auto& s : gone) {
    std::lock_guard call(s->callMutex);
    s->active = false;
  }
}

void LocalAdMediation::SubscribeSdkInitialized(AdSubscriberId subscriber,
                                               std::function<void()> handler) {
  auto s = std::make_shared<Subscription>();
  s->subscriber = subscriber;
  s->sdkInitialized = true;
  s->initHandler = std::move(handler);
  std::lock_guard lock(subscriptionsMutex_);
  if (!removed_.contains(subscriber)) subscriptions_.push_back(std::move(s));
}

void LocalAdMediation::Subscribe(AdSubscriberId subscriber, AdFormat format, AdEvent event,
                                 AdHandler handler) {
  auto s = std::make_shared<Subscription>();
  s->subscriber = subscriber;
  s->format = format;
  s->event = event;
  s->handler = std::move(handler);
  std::lock_guard lock(subscriptionsMutex_);
  if (!removed_.contains(subscriber)) subscriptions_.push_back(std::move(s));
}

// Copies the matching entries first and calls them without the list lock, so a handler may
// subscribe or remove subscribers. A handler added during the calls misses this notification.
void LocalAdMediation::Dispatch(AdFormat format, AdEvent event,
                                const AdNotification& notification) {
  std::vector<std::shared_ptr<Subscription>> targets;
  {
    std::lock_guard lock(subscriptionsMutex_);
    for (auto& s : subscriptions_)
      if (!s->sdkInitialized && s->format == format && s->event == event) targets.push_back(s);
  }
  for (auto& s : targets) {
    std::lock_guard call(s->callMutex);
    // The entry may have been removed since it was copied, so active is checked under callMutex.
    if (s->active) s->handler(notification);
  }
}

void LocalAdMediation::Notify(AdFormat format, AdEvent event, AdNotification notification) {
  callback_.Post(
      [this, format, event, n = std::move(notification)] { Dispatch(format, event, n); });
}

void LocalAdMediation::SetSdkKey(std::string_view sdkKey) {
  std::lock_guard lock(mutex_);
  sdkKey_ = sdkKey;
}

// Once a start is accepted initializing_ stays set, so repeated calls do nothing, also when the
// service is set never to be ready. A call without a key leaves it clear, and a later call with
// one can still start the service.
void LocalAdMediation::InitializeSdk() {
  double delay;
  {
    std::lock_guard lock(mutex_);
    if (sdkKey_.empty()) {
      log::Error("ads: initialisation asked for without an SDK key; the service stays down");
      return;
    }
    if (initializing_) return;
    initializing_ = true;
    if (settings_.neverReady) {
      log::Lifecycle("ads: the local mediation service is set never to become ready");
      return;
    }
    delay = settings_.initDelay;
  }
  callback_.PostAfter(delay, [this] {
    // Set before the handlers run, as they may start loading ads at once.
    initialized_.store(true, std::memory_order_release);
    // Targets are picked when the delay ends, so handlers subscribed during the wait are called
    // too.
    std::vector<std::shared_ptr<Subscription>> targets;
    {
      std::lock_guard lock(subscriptionsMutex_);
      for (auto& s : subscriptions_)
        if (s->sdkInitialized) targets.push_back(s);
    }
    for (auto& s : targets) {
      std::lock_guard call(s->callMutex);
      if (s->active) s->initHandler();
    }
  });
}

// The reference points into settings_, which Configure may overwrite, so callers hold mutex_ while
// they use it.
const LocalFullscreenAdSettings& LocalAdMediation::SettingsOf(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.rewarded : settings_.interstitial;
}

// Decides an outcome of the given probability: 0.25 succeeds when the number drawn from 0 to 1 is
// below 0.25. Certain outcomes skip the generator and so do not shift the later draws of a seeded
// run. Callers hold mutex_, which protects random_.
bool LocalAdMediation::Draw(double chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(random_) < chance;
}

// Callers hold mutex_. The settings are read at the time of the call, so a Configure between load
// and show changes the revenue reported for the show.
AdInfo LocalAdMediation::MakeInfo(AdFormat format, std::string_view adUnitId,
                                  std::string_view placement) const {
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = FormatText(format);
  info.placement = placement;
  if (format == AdFormat::Banner) {
    info.networkName = settings_.banner.network;
    info.revenue = settings_.banner.revenue;
  } else {
    info.networkName = SettingsOf(format).network;
    info.revenue = SettingsOf(format).revenue;
  }
  return info;
}

void LocalAdMediation::LoadInterstitial(std::string_view adUnitId) {
  LoadFullscreen(AdFormat::Interstitial, adUnitId);
}

void LocalAdMediation::LoadRewardedAd(std::string_view adUnitId) {
  LoadFullscreen(AdFormat::Rewarded, adUnitId);
}

void LocalAdMediation::LoadFullscreen(AdFormat format, std::string_view adUnitId) {
  if (!IsInitialized()) {
    log::Error("ads: a load was asked for before the service was initialised; ignored");
    return;
  }
  double latency;
  {
    std::lock_guard lock(mutex_);
    // Counts requests, not started loads: two calls in a row for one unit count as 2 but start one
    // load.
    ++loadRequests_[static_cast<int>(format)];
    auto it = units_.try_emplace(std::string(adUnitId)).first;
    FullscreenUnit& unit = it->second;
    // One ad per unit: a load while one is on its way or waiting to be shown changes nothing.
    if (unit.loading || (unit.ready && unit.format == format)) return;
    // A ready ad of the other format is dropped here, since a unit holds one ad whatever its
    // format.
    unit = FullscreenUnit{format, true, false};
    latency = SettingsOf(format).latency;
  }
  // The id is copied into the task because the view may not outlive this call.
  callback_.PostAfter(latency,
                      [this, format, id = std::string(adUnitId)] { FinishLoad(format, id); });
}

// Runs on the callback thread once the latency has passed. The unit's state is settled before the
// dispatch, so a handler that asks for another load is not turned away by the finished one.
void LocalAdMediation::FinishLoad(AdFormat format, const std::string& adUnitId) {
  AdNotification n;
  n.adUnitIdentifier = adUnitId;
  bool filled;
  {
    std::lock_guard lock(mutex_);
    FullscreenUnit& unit = units_[adUnitId];
    unit.loading = false;
    // A missing id is reported here, so the caller hears of it as a LoadFailed notification after
    // the usual latency.
    if (adUnitId.empty()) {
      filled = false;
      n.error = {AdErrorCode::InvalidAdUnitId, "no ad unit identifier"};
    } else {
      filled = Draw(SettingsOf(format).fill);
      if (!filled) n.error = {SettingsOf(format).failureCode, "the local network sent no ad"};
    }
    unit.ready = filled;
    if (filled) n.info = MakeInfo(format, adUnitId, "");
  }
  Dispatch(format, filled ? AdEvent::Loaded : AdEvent::LoadFailed, n);
}

bool LocalAdMediation::IsReady(AdFormat format, std::string_view adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(adUnitId);
  return it != units_.end() && it->second.format == format && it->second.ready;
}

bool LocalAdMediation::IsInterstitialReady(std::string_view adUnitId) const {
  return IsReady(AdFormat::Interstitial, adUnitId);
}

bool LocalAdMediation::IsRewardedAdReady(std::string_view adUnitId) const {
  return IsReady(AdFormat::Rewarded, adUnitId);
}

void LocalAdMediation::ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                                        std::string_view) {
  ShowFullscreen(AdFormat::Interstitial, adUnitId, placement);
}

void LocalAdMediation::ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                      std::string_view) {
  ShowFullscreen(AdFormat::Rewarded, adUnitId, placement);
}

// Decides under mutex_ whether the ad may be shown, then notifies and calls the presenter
// unlocked. Refusals arrive as DisplayFailed notifications.
void LocalAdMediation::ShowFullscreen(AdFormat format, std::string_view adUnitId,
                                      std::string_view placement) {
  AdNotification n;
  n.adUnitIdentifier = adUnitId;
  FullscreenAdRequest request;
  const bool busy = presenter_.IsShowingFullscreen();
  {
    std::lock_guard lock(mutex_);
    auto it = units_.find(adUnitId);
    const LocalFullscreenAdSettings& s = SettingsOf(format);
    // Refusal because another ad is on screen leaves this one ready for later, whereas a failed
    // display draw uses it up.
    if (it == units_.end() || it->second.format != format || !it->second.ready) {
      n.error = {AdErrorCode::FullscreenAdNotReady, "no ad is loaded for this unit"};
    } else if (busy) {
      n.error = {AdErrorCode::FullscreenAdAlreadyShowing, "another full-screen ad is on screen"};
    } else {
      it->second.ready = false;  // an ad is shown once
      if (Draw(s.displayFailRate))
        n.error = {s.displayFailureCode, "the local network failed to show"};
    }
    // An empty message means success, so each failure branch must set a non-empty one.
    if (n.error.message.empty()) {
      n.info = MakeInfo(format, adUnitId, placement);
      request = {format == AdFormat::Rewarded ? FullscreenAdKind::Rewarded
                                              : FullscreenAdKind::Interstitial,
                 s.network, s.countdown};
    }
  }
  if (!n.error.message.empty()) {
    Notify(format, AdEvent::DisplayFailed, n);
    return;
  }
  // The presenter may hold these callbacks longer than the service lives. life_ expires with the
  // service, and each callback checks it before using this.
  std::weak_ptr<int> life = life_;
  FullscreenAdEvents events;
  events.countdownEnded = [this, life, format, n] {
    // Interstitials count down too but earn nothing. The reward depends on the countdown and not
    // on closing: with a countdown of 5 seconds, closing after 3 sends Hidden without a reward.
    if (life.expired() || format != AdFormat::Rewarded) return;
    AdNotification reward = n;
    reward.reward = {"reward", 1};
    Notify(format, AdEvent::ReceivedReward, reward);
  };
  events.clicked = [this, life, format, n] {
    if (!life.expired()) Notify(format, AdEvent::Clicked, n);
  };
  events.closed = [this, life, format, n] {
    if (!life.expired()) Notify(format, AdEvent::Hidden, n);
  };
  // Posted before the presenter is called, so they go ahead of whatever the ad's own callbacks
  // post.
  Notify(format, AdEvent::Displayed, n);
  Notify(format, AdEvent::RevenuePaid, n);
  presenter_.ShowFullscreen(request, std::move(events));
}

// A repeated call for a unit is ignored, including its position. The first load is scheduled while
// the strip is still hidden, so an ad may be waiting when it is shown.
void LocalAdMediation::CreateBanner(std::string_view adUnitId, BannerPosition position) {
  std::lock_guard lock(mutex_);
  auto [it, added] = banners_.try_emplace(std::string(adUnitId));
  if (!added) return;
  it->second.position = position;
  ++bannerVersion_;
  StartBannerLoad(it->first, settings_.banner.latency);
}

// Callers hold mutex_. A banner has at most one pending load, and the earlier delay stands: if a
// load is due in 2 seconds, a request with a delay of 30 does not postpone it.
void LocalAdMediation::StartBannerLoad(const std::string& adUnitId, double delay) {
  BannerUnit& banner = banners_[adUnitId];
  if (banner.loadPending) return;
  banner.loadPending = true;
  ++loadRequests_[static_cast<int>(AdFormat::Banner)];
  callback_.PostAfter(delay, [this, adUnitId] { FinishBannerLoad(adUnitId); });
}

void LocalAdMediation::FinishBannerLoad(const std::string& adUnitId) {
  AdNotification n;
  n.adUnitIdentifier = adUnitId;
  bool filled;
  bool impression;
  {
    std::lock_guard lock(mutex_);
    BannerUnit& banner = banners_[adUnitId];
    // Cleared before StartBannerLoad is called below, which would otherwise return early and end
    // the refresh cycle.
    banner.loadPending = false;
    filled = !adUnitId.empty() && Draw(settings_.banner.fill);
    if (filled) {
      n.info = MakeInfo(AdFormat::Banner, adUnitId, "");
      banner.filled = true;
      ++bannerVersion_;
    } else {
      // The banner's filled flag is left alone, so a failed refresh keeps the earlier ad in the
      // strip.
      n.error = {adUnitId.empty() ? AdErrorCode::InvalidAdUnitId : settings_.banner.failureCode,
                 "the local network sent no banner"};
    }
    // Revenue is tied to visibility: an ad that arrives while the strip is hidden is paid for when
    // ShowBanner reveals it.
    impression = filled && banner.visible;
    // The strip refreshes while it is on screen; a hidden strip waits for ShowBanner.
    if (banner.visible) StartBannerLoad(adUnitId, settings_.banner.refresh);
  }
  Dispatch(AdFormat::Banner, filled ? AdEvent::Loaded : AdEvent::LoadFailed, n);
  if (impression) Dispatch(AdFormat::Banner, AdEvent::RevenuePaid, n);
}

void LocalAdMediation::SetBannerBackgroundColor(std::string_view adUnitId, ColorRgba color) {
  std::lock_guard lock(mutex_);
  auto it = banners_.find(adUnitId);
  // The unit must exist already; a colour set before CreateBanner is not remembered.
  if (it == banners_.end()) return;
  it->second.background = color;
  ++bannerVersion_;
}

// Each change from hidden to visible with an ad in the strip reports revenue, so hiding and
// showing again pays again. Showing a visible strip does nothing.
void LocalAdMediation::ShowBanner(std::string_view adUnitId) {
  AdNotification n;
  bool impression = false;
  {
    std::lock_guard lock(mutex_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end() || it->second.visible) return;
    it->second.visible = true;
    ++bannerVersion_;
    impression = it->second.filled;
    if (impression) {
      n.adUnitIdentifier = adUnitId;
      n.info = MakeInfo(AdFormat::Banner, adUnitId, "");
    }
    // Restarts the refresh cycle, which stops when a load finishes while the strip is hidden. A
    // load still pending simply carries on.
    StartBannerLoad(it->first, settings_.banner.refresh);
  }
  if (impression) Notify(AdFormat::Banner, AdEvent::RevenuePaid, n);
}

void LocalAdMediation::HideBanner(std::string_view adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = banners_.find(adUnitId);
  if (it == banners_.end() || !it->second.visible) return;
  it->second.visible = false;
  ++bannerVersion_;
}

// The presenter runs on every call, because the early return below concerns the banner only.
void LocalAdMediation::UpdateOnMain(double now) {
  presenter_.Update(now);
  std::optional<BannerLook> look;
  std::string shownUnit;
  {
    std::lock_guard lock(mutex_);
    // Several changes between two calls lead to one update with the final state: a version that
    // went from 3 to 5 is presented once.
    if (bannerVersion_ == presentedBannerVersion_) return;
    presentedBannerVersion_ = bannerVersion_;
    // One strip is presented at a time, the first visible one in the order of banners_.
    for (auto& [id, banner] : banners_) {
      if (!banner.visible) continue;
      look =
          BannerLook{banner.position, banner.background, banner.filled, settings_.banner.network};
      shownUnit = id;
      break;
    }
  }
  if (!look) {
    presenter_.HideBanner();
    return;
  }
  std::weak_ptr<int> life = life_;
  presenter_.ShowBanner(*look, [this, life, shownUnit] {
    if (life.expired()) return;
    AdNotification n;
    n.adUnitIdentifier = shownUnit;
    {
      std::lock_guard lock(mutex_);
      n.info = MakeInfo(AdFormat::Banner, shownUnit, "");
    }
    Notify(AdFormat::Banner, AdEvent::Clicked, n);
  });
}

// Work in progress picks up part of the change: a load already waiting keeps its old latency but
// draws with the new fill chance.
void LocalAdMediation::Configure(AdFormat format, const LocalFullscreenAdSettings& settings) {
  std::lock_guard lock(mutex_);
  (format == AdFormat::Rewarded ? settings_.rewarded : settings_.interstitial) = settings;
}

// A refresh already scheduled keeps its old delay; the one after it uses the new setting.
void LocalAdMediation::Configure(const LocalBannerSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_.banner = settings;
}

int LocalAdMediation::LoadRequests(AdFormat format) const {
  std::lock_guard lock(mutex_);
  return loadRequests_[static_cast<int>(format)];
}

}  // namespace rw
