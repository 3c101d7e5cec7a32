#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/services/ad_presenter.hpp"
#include "platform/tasks/task.hpp"

namespace rw {

class Scene;
class Text;

// Puts the local ad service's placeholders on screen as interface objects of the scene,
// drawn by the render system over every other canvas. The full-screen placeholder covers
// the view (and the letterbox bars, for touches) and takes every touch: it shows the ad's
// kind, its network and the seconds left, then a close button; a tap elsewhere on it is a
// click. The banner is a strip on its background colour, with a filler once an ad is loaded.
// The objects are made in the first frame, hidden, so that the render system draws the fonts
// and glyphs of their texts ahead while nothing is shown (a line's first rendering at a size is
// about 1 ms, mostly that; 0.1-0.3 ms once they are drawn); again when needed if something
// destroyed them.
// Main thread only; the scene must outlive the presenter.
class WindowAdPresenter : public AdPresenter {
 public:
  // Above every canvas of the game.
  static constexpr int kSortingOrder = std::numeric_limits<int>::max();
  // Object names, for scripts ("tap AdClose") and tests.
  static constexpr std::string_view kCanvasName = "AdCanvas";
  static constexpr std::string_view kFullscreenName = "AdFullscreen";
  static constexpr std::string_view kCloseName = "AdClose";
  static constexpr std::string_view kBannerName = "AdBanner";
  // `blockingTag` goes on every placeholder element: the game's tag of interface elements
  // that take a touch away from what is under them.
  WindowAdPresenter(Scene& scene, std::string blockingTag);
  ~WindowAdPresenter() override;
  WindowAdPresenter(const WindowAdPresenter&) = delete;
  WindowAdPresenter& operator=(const WindowAdPresenter&) = delete;

  void ShowFullscreen(const FullscreenAdRequest& request, FullscreenAdEvents events) override;
  bool IsShowingFullscreen() const override { return state_.IsShowingFullscreen(); }
  void CloseFullscreen() override;
  void ShowBanner(const BannerLook& look, std::function<void()> clicked) override;
  void HideBanner() override;
  void Update(double now) override;

  // For runs with nobody to press the close button (headless, no script): the placeholder
  // then closes itself when its countdown ends.
  void SetCloseWhenCountdownEnds(bool autoClose) { state_.SetCloseWhenCountdownEnds(autoClose); }
  bool IsBannerVisible() const { return state_.IsBannerVisible(); }
  // Seconds of the countdown left (0 once it has ended or when nothing is shown).
  double CountdownLeft() const { return state_.CountdownLeft(); }
  // The canvas holding the placeholders; empty until the first frame.
  ObjectRef Root() const { return root_; }

 private:
  void EnsureViews();
  // Asks the render system to draw ahead the fonts and glyphs of the placeholders' texts.
  void DrawGlyphsAhead();
  // Brings the objects up to date with the placeholders' state.
  void Refresh();
  void RefreshFullscreen();
  void RefreshBanner();
  static Task<> Run(std::function<void()> action);

  Scene& scene_;
  std::string blockingTag_;
  // The placeholders' state and countdown; this class only shows it.
  HeadlessAdPresenter state_{/*closeWhenCountdownEnds=*/false};
  ObjectRef root_;
  bool textsAhead_ = false;  // asked for once: the fonts keep their glyphs
  ObjectRef fullscreen_;
  ObjectRef countdown_;
  ObjectRef close_;
  Ref<Text> title_;
  Ref<Text> network_;
  Ref<Text> status_;
  Ref<Text> seconds_;
  ObjectRef banner_;
  ObjectRef bannerFill_;
  Ref<Text> bannerText_;
  // What the objects show now, so that a frame whose state is the same touches nothing: the
  // presenter is brought up to date on every frame.
  std::optional<BannerLook> shownBanner_;
  struct ShownFullscreen {
    FullscreenAdKind kind;
    std::string networkName;
    bool ended;
    int seconds;
  };
  std::optional<ShownFullscreen> shownFullscreen_;
};

}  // namespace rw
