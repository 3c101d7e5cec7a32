#include "platform/services/local/window_ad_presenter.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace rw {
namespace {

// Reference pixels the full-screen placeholder reaches past the view on every side, so that
// touches in the letterbox bars of any window stay with the ad too.
constexpr float kBarMargin = 8000;
// A phone-sized banner (320 x 50 points on a 360-point-wide screen) on the 540-pixel canvas.
constexpr Vec2 kBannerAdSize{480, 75};

constexpr ColorRgba kBackdrop{0.055f, 0.063f, 0.086f, 1};
constexpr ColorRgba kCreative{0.14f, 0.16f, 0.21f, 1};
constexpr ColorRgba kTitle{1, 1, 1, 1};
constexpr ColorRgba kSubdued{0.62f, 0.66f, 0.74f, 1};
constexpr ColorRgba kHighlight{1, 0.82f, 0.4f, 1};
constexpr ColorRgba kRing{1, 1, 1, 0.16f};
constexpr ColorRgba kCloseFace{0.93f, 0.94f, 0.96f, 1};
constexpr ColorRgba kCloseMark{0.08f, 0.09f, 0.12f, 1};
constexpr ColorRgba kBannerFill{0.86f, 0.89f, 0.94f, 1};

struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size;
};

ObjectRef Element(Scene& scene, std::string_view name, ObjectRef parent, const Place& place) {
  ObjectRef o = scene.CreateObject(std::string(name), parent);
  auto& rect = o->AddComponent<RectTransform>();
  rect.SetAnchorMin(place.anchorMin);
  rect.SetAnchorMax(place.anchorMax);
  rect.SetPivot(place.pivot);
  rect.SetAnchoredPosition(place.position);
  rect.SetSizeDelta(place.size);
  return o;
}

Image& AddImage(ObjectRef o, Sprite sprite, ColorRgba color, bool raycastTarget) {
  auto& image = o->AddComponent<Image>();
  image.SetSprite(std::move(sprite));
  image.SetColor(color);
  image.SetRaycastTarget(raycastTarget);
  return image;
}

// Labels never take touches: a tap on one lands on the element under it.
Text* Label(Scene& scene, std::string_view name, ObjectRef parent, const Place& place,
            float fontSize, ColorRgba color) {
  auto& text = Element(scene, name, parent, place)->AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.SetRaycastTarget(false);
  return &text;
}

void SetActive(const ObjectRef& o, bool active) {
  if (o && o->ActiveSelf() != active) o->SetActive(active);
}

void SetText(const Ref<Text>& text, std::string value) {
  if (text && text->GetText() != value) text->SetText(std::move(value));
}

}  // namespace

WindowAdPresenter::WindowAdPresenter(Scene& scene, std::string blockingTag)
    : scene_(scene), blockingTag_(std::move(blockingTag)) {}

WindowAdPresenter::~WindowAdPresenter() {
  // The click handlers point here; they end with the objects.
  if (root_) scene_.Destroy(root_);
}

Task<> WindowAdPresenter::Run(std::function<void()> action) {
  action();
  co_return;
}

void WindowAdPresenter::EnsureViews() {
  if (root_) return;  // made, and nobody has destroyed them since
  root_ = scene_.CreateObject(std::string(kCanvasName));
  root_->AddComponent<Canvas>().SetSortingOrder(kSortingOrder);
  const DestroyToken token = root_->GetDestroyToken();

  // The banner first: a full-screen ad is drawn over it and takes its touches, as on a phone.
  banner_ =
      Element(scene_, kBannerName, root_, {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kBannerAdSize.y}});
  banner_->SetTag(blockingTag_);
  AddImage(banner_, Sprite::Shape(SpriteShape::Box), {0, 0, 0, 1}, true);
  banner_->AddComponent<Button>().SubscribeClick(
      [this] { return Run([this] { state_.ClickBanner(); }); }, token, "AdBanner click");
  bannerFill_ = Element(scene_, "AdBannerFill", banner_, {.size = kBannerAdSize});
  AddImage(bannerFill_, Sprite::Shape(SpriteShape::Box), kBannerFill, false);
  bannerText_ = Label(scene_, "AdBannerText", bannerFill_, {{0, 0}, {1, 1}}, 24, kCloseMark);

  fullscreen_ = Element(scene_, kFullscreenName, root_,
                        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {2 * kBarMargin, 2 * kBarMargin}});
  fullscreen_->SetTag(blockingTag_);
  AddImage(fullscreen_, Sprite::Shape(SpriteShape::Box), kBackdrop, true);
  fullscreen_->AddComponent<Button>().SubscribeClick(
      [this] { return Run([this] { state_.ClickFullscreen(); }); }, token, "AdFullscreen click");
  // The view inside the oversized backdrop: everything shown is laid out in it.
  ObjectRef view = Element(scene_, "AdView", fullscreen_,
                           {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * kBarMargin, -2 * kBarMargin}});

  ObjectRef creative = Element(scene_, "AdCreative", view, {.size = {460, 560}});
  Sprite card = Sprite::Shape(SpriteShape::RoundedBox);
  card.cornerRadius = 0.12f;
  AddImage(creative, card, kCreative, false);
  title_ =
      Label(scene_, "AdTitle", creative, {.position = {0, -70}, .size = {440, 64}}, 44, kTitle);
  network_ =
      Label(scene_, "AdNetwork", creative, {.position = {0, -10}, .size = {440, 40}}, 28, kSubdued);
  status_ =
      Label(scene_, "AdStatus", creative, {.position = {0, 90}, .size = {440, 40}}, 26, kHighlight);

  // The seconds left, and the close button in the same corner once they have run out: the
  // bottom right, above where the banner runs, as a game's buttons sit along the top and a
  // second tap on the close button would land on one of them.
  const Place corner{{1, 1}, {1, 1}, {1, 1}, {-28, -(kBannerAdSize.y + 28)}, {76, 76}};
  countdown_ = Element(scene_, "AdCountdown", view, corner);
  AddImage(countdown_, Sprite::Shape(SpriteShape::Circle), kRing, false);
  seconds_ = Label(scene_, "AdSeconds", countdown_, {{0, 0}, {1, 1}}, 32, kTitle);
  close_ = Element(scene_, kCloseName, view, corner);
  close_->SetTag(blockingTag_);
  AddImage(close_, Sprite::Shape(SpriteShape::Circle), kCloseFace, true);
  close_->AddComponent<Button>().SubscribeClick(
      [this] { return Run([this] { CloseFullscreen(); }); }, token, "AdClose click");
  Text* mark = Label(scene_, "AdCloseMark", close_, {{0, 0}, {1, 1}}, 44, kCloseMark);
  mark->SetText("\u00d7");

  SetActive(banner_, false);
  SetActive(fullscreen_, false);
  shownBanner_.reset();
  shownFullscreen_.reset();
}

void WindowAdPresenter::ShowFullscreen(const FullscreenAdRequest& request,
                                       FullscreenAdEvents events) {
  state_.ShowFullscreen(request, std::move(events));
  Refresh();
}

void WindowAdPresenter::CloseFullscreen() {
  // The closed handler may show the next ad at once; the objects follow whatever is shown.
  state_.CloseFullscreen();
  Refresh();
}

void WindowAdPresenter::ShowBanner(const BannerLook& look, std::function<void()> clicked) {
  state_.ShowBanner(look, std::move(clicked));
  Refresh();
}

void WindowAdPresenter::HideBanner() {
  state_.HideBanner();
  Refresh();
}

void WindowAdPresenter::Update(double now) {
  state_.Update(now);
  if (!textsAhead_) {
    textsAhead_ = true;
    EnsureViews();
    DrawGlyphsAhead();
  }
  Refresh();
}

void WindowAdPresenter::DrawGlyphsAhead() {
  RenderSystem* render = scene_.System<RenderSystem>();
  if (!render || !root_) return;
  // The hidden labels hold the glyphs they may show while the render system walks them: first
  // those of what they always show, then the letters of a network's name, which comes with
  // its ad (these are drawn after the others).
  SetText(title_, "Interstitial ad Rewarded ad");
  SetText(network_, "Test ad \u00b7");
  SetText(status_, "Reward earned in 0123456789 s");
  SetText(seconds_, "0123456789");
  SetText(bannerText_, "Test banner \u00b7");
  render->DrawInterfaceGlyphsAhead(*root_);
  for (const Ref<Text>& text : {title_, status_, seconds_}) SetText(text, {});
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  SetText(network_, letters);
  SetText(bannerText_, letters);
  render->DrawInterfaceGlyphsAhead(*root_);
  SetText(network_, {});
  SetText(bannerText_, {});
  // An ad shown before the first frame gets its texts back.
  shownBanner_.reset();
  shownFullscreen_.reset();
}

void WindowAdPresenter::Refresh() {
  const bool anything = state_.IsShowingFullscreen() || state_.IsBannerVisible();
  if (!root_ && !anything) return;  // destroyed while hidden: made again when next needed
  EnsureViews();
  RefreshBanner();
  RefreshFullscreen();
}

void WindowAdPresenter::RefreshFullscreen() {
  SetActive(fullscreen_, state_.IsShowingFullscreen());
  if (!state_.IsShowingFullscreen()) {
    shownFullscreen_.reset();
    return;
  }
  const FullscreenAdRequest& ad = state_.Fullscreen();
  const bool rewarded = ad.kind == FullscreenAdKind::Rewarded;
  const bool ended = state_.CountdownEnded();
  // Whole seconds, counting 5, 4, ... 1 as a phone's ad does.
  const int seconds = static_cast<int>(std::ceil(state_.CountdownLeft() - 1e-9));
  if (shownFullscreen_ && shownFullscreen_->kind == ad.kind && shownFullscreen_->ended == ended &&
      shownFullscreen_->seconds == seconds && shownFullscreen_->networkName == ad.networkName)
    return;
  shownFullscreen_ = ShownFullscreen{ad.kind, ad.networkName, ended, seconds};
  SetText(title_, rewarded ? "Rewarded ad" : "Interstitial ad");
  SetText(network_, ad.networkName.empty() ? "Test ad" : "Test ad \u00b7 " + ad.networkName);
  std::string status;
  if (rewarded) status = ended ? "Reward earned" : "Reward in " + std::to_string(seconds) + " s";
  SetText(status_, std::move(status));
  SetText(seconds_, std::to_string(seconds));
  SetActive(countdown_, !ended);
  SetActive(close_, ended);
}

void WindowAdPresenter::RefreshBanner() {
  SetActive(banner_, state_.IsBannerVisible());
  if (!state_.IsBannerVisible()) {
    shownBanner_.reset();
    return;
  }
  const BannerLook& look = state_.Banner();
  if (shownBanner_ == look) return;
  shownBanner_ = look;
  const bool top = look.position == BannerPosition::TopCenter;
  auto* rect = banner_->GetComponent<RectTransform>();
  rect->SetAnchorMin({0, top ? 0.0f : 1.0f});
  rect->SetAnchorMax({1, top ? 0.0f : 1.0f});
  rect->SetPivot({0.5f, top ? 0.0f : 1.0f});
  banner_->GetComponent<Image>()->SetColor(look.background);
  SetActive(bannerFill_, look.filled);
  SetText(bannerText_,
          look.networkName.empty() ? "Test banner" : "Test banner \u00b7 " + look.networkName);
}

}  // namespace rw
