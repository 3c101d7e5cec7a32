/*
 * Simulates a full-screen ad and a banner as plain state, driven by the game time passed to
 * Update. ShowFullscreen takes the time of the last Update as its start; later updates measure
 * from it, fire the countdown callback once and then close the ad if auto-close is on.
 */
#include "platform/services/ad_presenter.hpp"

#include <algorithm>

namespace rw {

void HeadlessAdPresenter::ShowFullscreen(const FullscreenAdRequest& request,
                                         FullscreenAdEvents events) {
  request_ = request;
  events_ = std::move(events);
  showing_ = true;
  countdownEnded_ = false;
  shownAt_ = now_;
}

void HeadlessAdPresenter::CloseFullscreen() {
  if (!showing_) return;
  showing_ = false;
  // Moved out first: the handler may show the next ad at once.
  auto closed = std::move(events_.closed);
  events_ = {};
  if (closed) closed();
}

void HeadlessAdPresenter::ShowBanner(const BannerLook& look, std::function<void()> clicked) {
  banner_ = look;
  bannerClicked_ = std::move(clicked);
  bannerVisible_ = true;
}

void HeadlessAdPresenter::Update(double now) {
  now_ = now;
  if (!showing_) return;
  // The slack absorbs rounding: an ad shown at 0.1 with a 5 second countdown ends at 5.1 even if
  // the subtraction gives slightly under 5.
  if (!countdownEnded_ && now_ - shownAt_ + 1e-9 >= request_.countdownSeconds) {
    countdownEnded_ = true;
    if (events_.countdownEnded) events_.countdownEnded();
  }
  if (countdownEnded_ && autoClose_) CloseFullscreen();
}

double HeadlessAdPresenter::CountdownLeft() const {
  if (!showing_ || countdownEnded_) return 0;
  return std::max(0.0, request_.countdownSeconds - (now_ - shownAt_));
}

void HeadlessAdPresenter::ClickBanner() {
  if (bannerVisible_ && bannerClicked_) bannerClicked_();
}

void HeadlessAdPresenter::ClickFullscreen() {
  if (showing_ && events_.clicked) events_.clicked();
}

}  // namespace rw
