#pragma once

#include <functional>
#include <string>

#include "platform/scene/math.hpp"
#include "platform/services/ad_mediation.hpp"

namespace rw {

enum class FullscreenAdKind { Interstitial, Rewarded };

struct FullscreenAdRequest {
  FullscreenAdKind kind = FullscreenAdKind::Interstitial;
  std::string networkName;
  double countdownSeconds = 5;  // game time until the close button appears
};

// What the viewer does to a full-screen placeholder. Called on the main thread.
struct FullscreenAdEvents {
  std::function<void()> countdownEnded;  // a rewarded ad grants its reward here
  std::function<void()> clicked;
  std::function<void()> closed;  // the close button, or a programmatic close
};

struct BannerLook {
  BannerPosition position = BannerPosition::BottomCenter;
  ColorRgba background{0, 0, 0, 1};
  bool filled = false;  // an ad is loaded into the strip
  std::string networkName;

  friend bool operator==(const BannerLook&, const BannerLook&) = default;
};

// Puts the local ad service's placeholders on screen. Main thread only. A full-screen
// placeholder covers the whole screen with a countdown; when it reaches zero the close button
// appears. The banner is a strip at its position on its background colour.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;

  virtual void ShowFullscreen(const FullscreenAdRequest& request, FullscreenAdEvents events) = 0;
  virtual bool IsShowingFullscreen() const = 0;
  // Closes the placeholder as its close button would (before the countdown's end: no reward).
  virtual void CloseFullscreen() = 0;

  // Shows the strip with `look`, or updates it when it is already shown.
  virtual void ShowBanner(const BannerLook& look, std::function<void()> clicked) = 0;
  virtual void HideBanner() = 0;

  // Once per frame with the game time: runs the countdown.
  virtual void Update(double now) = 0;
};

// The presenter of headless runs: nothing is drawn; the countdown runs on game time and the
// placeholder closes itself when it ends (unless told to wait for CloseFullscreen).
class HeadlessAdPresenter : public AdPresenter {
 public:
  explicit HeadlessAdPresenter(bool closeWhenCountdownEnds = true)
      : autoClose_(closeWhenCountdownEnds) {}

  void ShowFullscreen(const FullscreenAdRequest& request, FullscreenAdEvents events) override;
  bool IsShowingFullscreen() const override { return showing_; }
  void CloseFullscreen() override;
  void ShowBanner(const BannerLook& look, std::function<void()> clicked) override;
  void HideBanner() override { bannerVisible_ = false; }
  void Update(double now) override;

  void SetCloseWhenCountdownEnds(bool autoClose) { autoClose_ = autoClose; }
  bool IsBannerVisible() const { return bannerVisible_; }
  const BannerLook& Banner() const { return banner_; }
  const FullscreenAdRequest& Fullscreen() const { return request_; }
  // Seconds of the countdown left (0 once it has ended or when nothing is shown).
  double CountdownLeft() const;
  // Whether the shown placeholder's countdown has ended (its close button is up).
  bool CountdownEnded() const { return showing_ && countdownEnded_; }
  // As a tap on the strip or the placeholder would.
  void ClickBanner();
  void ClickFullscreen();

 private:
  bool autoClose_;
  bool showing_ = false;
  bool countdownEnded_ = false;
  double now_ = 0;
  double shownAt_ = 0;
  FullscreenAdRequest request_;
  FullscreenAdEvents events_;
  bool bannerVisible_ = false;
  BannerLook banner_;
  std::function<void()> bannerClicked_;
};

}  // namespace rw
