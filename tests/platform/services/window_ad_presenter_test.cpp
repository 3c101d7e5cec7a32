// The ad placeholders as the player sees them: interface objects on top of the game, tapped
// through the interface's event system, drawn by the render system.
#include "platform/services/local/window_ad_presenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render_fixture.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/named_case.hpp"

namespace rw {
namespace {

constexpr std::string_view kFullscreen = WindowAdPresenter::kFullscreenName;
constexpr std::string_view kClose = WindowAdPresenter::kCloseName;
constexpr std::string_view kBanner = WindowAdPresenter::kBannerName;
// Whatever tag the game gives is the one its placeholders carry.
constexpr std::string_view kBlockingTag = "TakesTouches";

// A scene with the interface system and the presenter, where the test plays both the player and
// the frame loop. The scene is declared first because the others refer to it; the presenter is
// destroyed first and can still remove its objects from it.
struct AdScreen {
  Scene scene;
  Screen screen;
  UiSystem ui{scene};
  WindowAdPresenter presenter{scene, std::string(kBlockingTag)};
  std::vector<std::string> seen;

  AdScreen() { scene.SetSystem(&screen); }

  FullscreenAdEvents Events() {
    // The callbacks stand in the order countdown ended, clicked, closed, and append to the one
    // list, so a test can check the order across kinds. They hold a pointer to this object, which
    // has to outlive the ad.
    return {[this] { seen.push_back("countdown"); }, [this] { seen.push_back("clicked"); },
            [this] { seen.push_back("closed"); }};
  }
  // A hidden object has no screen centre, just like one that does not exist, so this is false for
  // both.
  bool Shown(std::string_view name) const { return ui.ScreenCentreOf(name).has_value(); }
  void Tap(Vec2 p) {
    ui.PointerDown(p);
    ui.PointerUp(p);
  }
  void TapOn(std::string_view name) {
    const auto centre = ui.ScreenCentreOf(name);
    // A failed assertion leaves this helper but not the calling test, which goes on without the
    // tap.
    ASSERT_TRUE(centre) << name;
    Tap(*centre);
  }
  SceneObject& At(std::string_view path) const {
    SceneObject* o = presenter.Root()->FindPath(path);
    // Throwing ends the test with the missing path in its message, where a null reference would
    // crash the whole test program.
    if (!o) throw std::runtime_error("no " + std::string(path));
    return *o;
  }
  std::string TextAt(std::string_view path) const {
    return At(path).GetComponent<Text>()->GetText();
  }
  std::string Title() const { return TextAt("AdFullscreen/AdView/AdCreative/AdTitle"); }
  std::string Network() const { return TextAt("AdFullscreen/AdView/AdCreative/AdNetwork"); }
  std::string Status() const { return TextAt("AdFullscreen/AdView/AdCreative/AdStatus"); }
  std::string Seconds() const { return TextAt("AdFullscreen/AdView/AdCountdown/AdSeconds"); }
  // Screen coordinates run downwards from the top left corner of a view of 540 by 960, so a larger
  // y is lower down.
  UiRect RectOf(std::string_view path) const {
    return At(path).GetComponent<RectTransform>()->ScreenRect(screen);
  }
};

// A game canvas, drawn under the placeholders, with a red element filling the view that counts
// the taps it takes.
struct GamePanel {
  int taps = 0;
  explicit GamePanel(Scene& scene) {
    ObjectRef hud = scene.CreateObject("Hud");
    hud->AddComponent<Canvas>().SetSortingOrder(30000);
    ObjectRef panel = scene.CreateObject("Play", hud);
    auto& rect = panel->AddComponent<RectTransform>();
    // Anchors at opposite corners and no extra size stretch the panel over its whole parent.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    panel->AddComponent<Image>().SetColor({1, 0, 0, 1});
    // The same tag as the placeholders carry, so a test that looks at a hit has to check the name
    // as well to tell the two apart.
    panel->SetTag("TakesTouches");
    // The handler keeps a pointer to this object, so the panel must stay where it is for as long
    // as the button can be tapped.
    panel->AddComponent<Button>().SubscribeClick([this]() -> Task<> {
      ++taps;
      co_return;
    });
  }
};

// One row for each kind of ad: the name for the test comes first, from the base, then the texts
// expected during and after the countdown.
struct KindCase : rw::test::NamedCase {
  FullscreenAdKind kind;
  const char* title;
  const char* statusAt2;  // two seconds left
  const char* statusEnded;
};

class FullscreenPlaceholder : public ::testing::TestWithParam<KindCase> {};

TEST_P(FullscreenPlaceholder, CountsDownOnGameTimeThenOffersTheCloseButton) {
  const KindCase& c = GetParam();
  AdScreen s;
  EXPECT_FALSE(s.presenter.Root());  // nothing in the scene before the first frame
  // The countdown starts from the time of the last update and not from zero: shown at 10 with 3
  // seconds, the ad is due to end at 13.
  s.presenter.Update(10);
  s.presenter.ShowFullscreen({c.kind, "LocalNetwork", 3}, s.Events());
  ASSERT_TRUE(s.Shown(kFullscreen));
  EXPECT_EQ(s.Title(), c.title);
  EXPECT_EQ(s.Network(), "Test ad \u00b7 LocalNetwork");
  EXPECT_EQ(s.Seconds(), "3");
  EXPECT_FALSE(s.Shown(kClose));

  s.presenter.Update(11.2);
  // The seconds left are rounded up: 13 - 11.2 = 1.8 shows as 2, and at 12.999 the last thousandth
  // still shows as 1. The label therefore never shows 0 while the player has to wait.
  EXPECT_EQ(s.Seconds(), "2");
  EXPECT_EQ(s.Status(), c.statusAt2);
  s.presenter.Update(12.999);
  EXPECT_EQ(s.Seconds(), "1");
  EXPECT_TRUE(s.seen.empty());

  s.presenter.Update(13);
  // Reaching 13 exactly is enough to end the countdown, and that is reported before the player
  // closes anything.
  EXPECT_EQ(s.seen, std::vector<std::string>{"countdown"});
  EXPECT_TRUE(s.Shown(kClose));
  EXPECT_FALSE(s.Shown("AdCountdown"));
  EXPECT_EQ(s.Status(), c.statusEnded);
  // Long after the end the ad is still up, and the countdown is not reported a second time.
  s.presenter.Update(60);  // waits for the player
  EXPECT_TRUE(s.presenter.IsShowingFullscreen());
  EXPECT_EQ(s.seen.size(), 1u);

  s.TapOn(kClose);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"countdown", "closed"}));
  EXPECT_FALSE(s.presenter.IsShowingFullscreen());
  EXPECT_FALSE(s.Shown(kFullscreen));
}

// An interstitial has no reward to announce, so its status is empty both during and after the
// countdown.
INSTANTIATE_TEST_SUITE_P(Kinds, FullscreenPlaceholder,
                         ::testing::Values(KindCase{"Interstitial", FullscreenAdKind::Interstitial,
                                                    "Interstitial ad", "", ""},
                                           KindCase{"Rewarded", FullscreenAdKind::Rewarded,
                                                    "Rewarded ad", "Reward in 2 s",
                                                    "Reward earned"}),
                         rw::test::CaseName());

TEST(WindowAdPresenter, TapsOnTheBodyAreClicksThatNeverClose) {
  AdScreen s;
  s.presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "", 1}, s.Events());
  // With no network name the label drops the separator too, instead of ending in a dangling dot.
  EXPECT_EQ(s.Network(), "Test ad");
  // The centre of the view, well away from the corner of the close button.
  s.Tap({270, 480});
  // Where the close button will be: the countdown's ring is part of the body.
  const auto ring = s.ui.ScreenCentreOf("AdCountdown");
  ASSERT_TRUE(ring);
  s.Tap(*ring);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"clicked", "clicked"}));
  // The ad was shown before any update, so its one second counts from 0 and ends here; the ring
  // gives way to the close button at the same place.
  s.presenter.Update(1);
  // The body still counts as a click after the countdown, and only the button closes the ad.
  s.Tap({270, 480});
  EXPECT_TRUE(s.presenter.IsShowingFullscreen());
  s.TapOn(kClose);
  EXPECT_EQ(s.seen,
            (std::vector<std::string>{"clicked", "clicked", "countdown", "clicked", "closed"}));
}

TEST(WindowAdPresenter, ClosedEarlyGrantsNothingAndLaterFramesDoNothing) {
  AdScreen s;
  s.presenter.ShowFullscreen({FullscreenAdKind::Rewarded, "Net", 5}, s.Events());
  s.presenter.Update(2);
  // Closed after 2 of 5 seconds. The countdown callback is what marks a reward as earned, and its
  // absence from the list below shows that it was not called.
  s.presenter.CloseFullscreen();
  s.presenter.CloseFullscreen();  // already closed
  // This is past the original end at 5, but the closed ad must not report a countdown any more.
  s.presenter.Update(10);
  EXPECT_EQ(s.seen, std::vector<std::string>{"closed"});
  EXPECT_FALSE(s.Shown(kFullscreen));
}

TEST(WindowAdPresenter, TheNextAdShownFromTheClosedHandlerIsOnScreen) {
  AdScreen s;
  FullscreenAdEvents first = s.Events();
  // The handler shows another ad while the first one is still being closed. The presenter must
  // have finished with the first by then, or its clean-up would hide or reset the second.
  first.closed = [&] {
    s.seen.push_back("closed");
    s.presenter.ShowFullscreen({FullscreenAdKind::Rewarded, "Next", 2}, s.Events());
  };
  // A countdown of 0 ends in the first update, so the close button is there at once.
  s.presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "First", 0}, std::move(first));
  s.presenter.Update(0);
  s.TapOn(kClose);
  ASSERT_TRUE(s.Shown(kFullscreen));
  EXPECT_EQ(s.Title(), "Rewarded ad");
  EXPECT_EQ(s.Seconds(), "2");
  EXPECT_FALSE(s.Shown(kClose));
}

TEST(WindowAdPresenter, ThePlaceholderTakesEveryTouchFromTheGame) {
  AdScreen s;
  GamePanel game(s.scene);
  // The banner is up as well, to show that the fullscreen ad also lies over it.
  s.presenter.ShowBanner({}, {});
  s.presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "Net", 5}, s.Events());

  // The middle, the banner's place, and the letterbox bars beside and below the view.
  for (Vec2 p : {Vec2{270, 480}, Vec2{270, 950}, Vec2{-40, 300}, Vec2{600, 300}, Vec2{10, 1000}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    const auto hits = s.ui.RaycastAll(p);
    ASSERT_FALSE(hits.empty());
    // The first hit is the topmost object, the one that receives the tap.
    EXPECT_EQ(hits.front().name, kFullscreen);
    EXPECT_EQ(hits.front().tag, kBlockingTag);
  }
  s.Tap({270, 480});
  EXPECT_EQ(game.taps, 0);
  EXPECT_EQ(s.seen, std::vector<std::string>{"clicked"});

  s.presenter.CloseFullscreen();
  s.presenter.HideBanner();
  // The same point now reaches the game, which shows that the panel could have taken the earlier
  // tap too.
  s.Tap({270, 480});
  EXPECT_EQ(game.taps, 1);
}

TEST(WindowAdPresenter, BannerStripAtTheBottomCentreWithAFillerOnceLoaded) {
  AdScreen s;
  int clicks = 0;
  BannerLook look{BannerPosition::BottomCenter, {0, 0, 0, 1}, false, "LocalNetwork"};
  s.presenter.ShowBanner(look, [&] { ++clicks; });
  ASSERT_TRUE(s.Shown(kBanner));
  EXPECT_TRUE(s.presenter.IsBannerVisible());
  const UiRect strip = s.RectOf("AdBanner");
  EXPECT_FLOAT_EQ(strip.min.x, 0);
  EXPECT_FLOAT_EQ(strip.size.x, 540);
  // The strip is 75 high and ends at the bottom edge, so it runs from 885 to 960 over the full
  // width.
  EXPECT_FLOAT_EQ(strip.min.y + strip.size.y, 960);
  EXPECT_FLOAT_EQ(strip.size.y, 75);
  EXPECT_EQ(s.At("AdBanner").GetComponent<Image>()->GetColor(), (ColorRgba{0, 0, 0, 1}));
  // The strip is on screen before an ad has loaded; the filler inside it appears with the filled
  // flag.
  EXPECT_FALSE(s.Shown("AdBannerFill"));
  EXPECT_FALSE(s.Shown(kFullscreen));

  look.filled = true;
  // Calling ShowBanner again while the banner is up updates it in place with the new look and
  // click handler.
  s.presenter.ShowBanner(look, [&] { ++clicks; });
  ASSERT_TRUE(s.Shown("AdBannerFill"));
  const UiRect fill = s.RectOf("AdBanner/AdBannerFill");
  EXPECT_FLOAT_EQ(fill.Centre().x, 270);
  EXPECT_FLOAT_EQ(fill.Centre().y, strip.Centre().y);
  EXPECT_EQ(s.TextAt("AdBanner/AdBannerFill/AdBannerText"), "Test banner \u00b7 LocalNetwork");
  const auto hits = s.ui.RaycastAll(fill.Centre());
  ASSERT_FALSE(hits.empty());
  // The filler itself takes no touch, so a tap on it goes to the strip, which owns the click.
  EXPECT_EQ(hits.front().name, kBanner);
  EXPECT_EQ(hits.front().tag, kBlockingTag);
  s.Tap(fill.Centre());
  EXPECT_EQ(clicks, 1);

  // A new position moves the same strip: its top edge is now the top of the view.
  look.position = BannerPosition::TopCenter;
  s.presenter.ShowBanner(look, {});
  EXPECT_FLOAT_EQ(s.RectOf("AdBanner").min.y, 0);

  s.presenter.HideBanner();
  EXPECT_FALSE(s.Shown(kBanner));
  EXPECT_FALSE(s.presenter.IsBannerVisible());
}

TEST(WindowAdPresenter, MakesItsObjectsAgainWhenSomethingDestroyedThem) {
  AdScreen s;
  s.presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "Net", 4}, s.Events());
  // Stands for a game that clears its scene while an ad is up.
  s.scene.Destroy(s.presenter.Root());
  s.presenter.Update(1);
  ASSERT_TRUE(s.Shown(kFullscreen));
  // The countdown survives because the presenter, not the destroyed objects, keeps it: 4 - 1 = 3
  // seconds are left.
  EXPECT_EQ(s.Seconds(), "3");
}

TEST(WindowAdPresenter, DestroyingThePresenterTakesItsObjectsAlong) {
  Scene scene;
  ObjectRef root;
  {
    WindowAdPresenter presenter(scene, std::string(kBlockingTag));
    presenter.ShowBanner({}, {});
    // The reference does not keep the object alive and turns false once it is destroyed, which the
    // last check relies on.
    root = presenter.Root();
    ASSERT_TRUE(root);
  }
  EXPECT_FALSE(root);
}

// Made in the first frame for their glyphs to be drawn ahead, the hidden placeholders draw
// nothing and take no touch until an ad shows.
TEST(WindowAdPresenter, HiddenFromTheFirstFrameWithTheirGlyphsQueued) {
  test::RenderFixture f;
  UiSystem ui{f.scene};
  WindowAdPresenter presenter(f.scene, std::string(kBlockingTag));
  GamePanel game(f.scene);

  presenter.Update(0);
  ASSERT_TRUE(presenter.Root());
  // The glyphs are still waiting here because no frame has been drawn since they were queued.
  EXPECT_GT(f.text.AheadWaiting(), 0u);
  f.Frame();
  // The middle, the corner of the countdown and the close button, the banner's strip.
  for (Vec2 p : {Vec2{270, 480}, Vec2{480, 800}, Vec2{270, 950}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    // The red of the game's panel at these points shows that no placeholder was drawn over it.
    EXPECT_TRUE(test::RenderFixture::Near(f.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)),
                                          test::kRed));
    ui.PointerDown(p);
    ui.PointerUp(p);
  }
  // Each of the three points reached the game, so the hidden objects let touches through.
  EXPECT_EQ(game.taps, 3);
}

// The labels hold other glyphs while those are drawn ahead, in the first frame: ads shown
// before it get their own texts back.
TEST(WindowAdPresenter, AdsShownBeforeTheFirstFrameKeepTheirTexts) {
  test::RenderFixture f;
  WindowAdPresenter presenter(f.scene, std::string(kBlockingTag));
  presenter.ShowBanner({BannerPosition::BottomCenter, {0, 0, 0, 1}, true, "Net"}, {});
  presenter.ShowFullscreen({FullscreenAdKind::Rewarded, "Net", 5}, {});
  // This first update is the one that queues the glyphs, with the banner and the fullscreen ad
  // already up.
  presenter.Update(0);
  EXPECT_GT(f.text.AheadWaiting(), 0u);
  const auto text = [&](std::string_view path) {
    return presenter.Root()->FindPath(path)->GetComponent<Text>()->GetText();
  };
  EXPECT_EQ(text("AdBanner/AdBannerFill/AdBannerText"), "Test banner \u00b7 Net");
  EXPECT_EQ(text("AdFullscreen/AdView/AdCreative/AdTitle"), "Rewarded ad");
  EXPECT_EQ(text("AdFullscreen/AdView/AdCreative/AdNetwork"), "Test ad \u00b7 Net");
  // No time has passed since the ad was shown at 0, so the full 5 seconds are still in both
  // countdown texts.
  EXPECT_EQ(text("AdFullscreen/AdView/AdCreative/AdStatus"), "Reward in 5 s");
  EXPECT_EQ(text("AdFullscreen/AdView/AdCountdown/AdSeconds"), "5");
}

// Drawn over the highest game canvas; the strip's black shows beside its filler.
TEST(WindowAdPresenter, DrawnOverEveryCanvas) {
  test::RenderFixture f;
  WindowAdPresenter presenter(f.scene, std::string(kBlockingTag));
  GamePanel game(f.scene);

  // The strip covers rows 885 to 960, so row 950 lies inside it and row 880 just above it, where
  // the game must still show.
  presenter.ShowBanner({BannerPosition::BottomCenter, {0, 0, 0, 1}, true, "Net"}, {});
  f.Frame();
  EXPECT_TRUE(test::RenderFixture::Near(f.Pixel(10, 950), test::kBlack));
  EXPECT_TRUE(test::RenderFixture::Near(f.Pixel(40, 950), {219, 227, 240, 255}));  // the filler
  EXPECT_TRUE(test::RenderFixture::Near(f.Pixel(10, 880), test::kRed));            // the game

  presenter.ShowFullscreen({FullscreenAdKind::Interstitial, "Net", 5}, {});
  f.Frame();
  // Near two edges and inside the banner's strip: the second point was black a frame ago, so the
  // fullscreen ad also covers the banner.
  for (auto [x, y] : {std::pair{2, 2}, {10, 950}, {537, 600}})
    EXPECT_TRUE(test::RenderFixture::Near(f.Pixel(x, y), {14, 16, 22, 255})) << x << ", " << y;
}

}  // namespace
}  // namespace rw
