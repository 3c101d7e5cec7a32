/*
 * Checks how RectTransform turns anchors, pivot, position and size delta into a rectangle on the
 * screen. Each test hangs elements under the fixture's canvas, sets their layout and reads
 * ScreenRect back without stepping a frame. A table covers the anchoring modes; the other tests
 * cover nesting, scaling about the pivot and a view larger than the 540 by 960 reference. Y grows
 * downwards.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace rw {
namespace {

struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Vec2 expectedMin, expectedSize;
};

// With equal anchors the size delta is the size itself and the pivot lands at anchor plus
// position: bottom-right gives 540 - 10 - 100 = 430 and 960 - 20 - 50 = 890. With anchors apart it
// is added to their span: the top stretch is 540 - 40 = 500 wide and, centred, starts at 20.
TEST(RectTransform, AnchoredLayoutOnThePortraitCanvas) {
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {220, 455},
       {100, 50}},
      {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
      {"bottom-right, pivot on the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {430, 890},
       {100, 50}},
      {"stretched across the top",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 24},
       {-40, 60},
       {20, 24},
       {500, 60}},
      {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {540, 960}},
  };
  for (const auto& c : cases) {
    // A fresh canvas per case, so no element of an earlier row is left in the scene.
    test::UiFixture f;
    ObjectRef o = f.scene.CreateObject("e", f.canvas);
    auto& rect = o->AddComponent<RectTransform>();
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.position);
    rect.SetSizeDelta(c.sizeDelta);
    const UiRect r = rect.ScreenRect(f.screen);
    EXPECT_NEAR(r.min.x, c.expectedMin.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.min.y, c.expectedMin.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.size.x, c.expectedSize.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.size.y, c.expectedSize.y, 1e-3f) << c.what;
  }
}

TEST(RectTransform, ChildrenLayOutInTheirParentAndScaleWithIt) {
  test::UiFixture f;
  ObjectRef panel = f.Element("panel", {100, 200}, {200, 100});
  ObjectRef child = f.scene.CreateObject("label", panel);
  auto& rect = child->AddComponent<RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({-20, -20});  // 10 pixels in from each side of the parent
  UiRect r = rect.ScreenRect(f.screen);
  EXPECT_FLOAT_EQ(r.min.x, 110);
  EXPECT_FLOAT_EQ(r.min.y, 210);
  EXPECT_FLOAT_EQ(r.size.x, 180);

  // Scaling the parent about its pivot (the top-left here) scales the child with it.
  panel->SetLocalScale({2, 2, 1});
  // The inset doubles along with the size: 100 + 10 * 2 = 120 and 180 * 2 = 360.
  r = rect.ScreenRect(f.screen);
  EXPECT_FLOAT_EQ(r.min.x, 120);
  EXPECT_FLOAT_EQ(r.min.y, 220);
  EXPECT_FLOAT_EQ(r.size.x, 360);
  EXPECT_FLOAT_EQ(r.scale, 2);
}

TEST(RectTransform, ScaleGrowsAboutThePivot) {
  test::UiFixture f;
  ObjectRef o = f.scene.CreateObject("button", f.canvas);
  auto& rect = o->AddComponent<RectTransform>();
  rect.SetSizeDelta({100, 100});  // centred, pivot in the middle
  o->SetLocalScale({1.2f, 1.2f, 1});
  const UiRect r = rect.ScreenRect(f.screen);
  EXPECT_NEAR(r.Centre().x, 270, 1e-3f);
  EXPECT_NEAR(r.Centre().y, 480, 1e-3f);
  EXPECT_NEAR(r.size.x, 120, 1e-3f);
}

TEST(RectTransform, ALargerViewScalesTheReferenceCanvas) {
  test::UiFixture f;
  // Twice the reference in both directions, so positions and sizes double and the rectangle
  // reports the factor as its scale.
  f.screen.SetViewSize(1080, 1920);
  const UiRect r =
      f.Element("e", {10, 20}, {100, 50})->GetComponent<RectTransform>()->ScreenRect(f.screen);
  EXPECT_FLOAT_EQ(r.min.x, 20);
  EXPECT_FLOAT_EQ(r.min.y, 40);
  EXPECT_FLOAT_EQ(r.size.x, 200);
  EXPECT_FLOAT_EQ(r.scale, 2);
}

}  // namespace
}  // namespace rw
