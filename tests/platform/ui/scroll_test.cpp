#include <gtest/gtest.h>

#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "ui_fixture.hpp"

namespace rw {
namespace {

using test::UiFixture;

// A 400-pixel viewport over 1000 pixels of content: a button at its top, a slider below it.
struct ScrollList : UiFixture {
  ObjectRef view, content;
  Button* button = nullptr;
  Slider* slider = nullptr;
  int clicks = 0;

  ScrollList() {
    view = ImageElement("View", {0, 100}, {540, 400});
    content = Element("Content", {0, 0}, {540, 1000}, view);
    view->AddComponent<ScrollRect>();
    view->GetComponent<ScrollRect>()->SetContent(content);
    ObjectRef b = ImageElement("Cell", {20, 20}, {100, 100}, content);
    button = &b->AddComponent<Button>();
    button->SubscribeClick([this]() -> Task<> {
      ++clicks;
      co_return;
    });
    slider = &Element("Slider", {20, 200}, {400, 40}, content)->AddComponent<Slider>();
  }
  float Offset() const { return view->GetComponent<ScrollRect>()->Offset(); }
  void Drag(Vec2 from, Vec2 to) {
    ui.PointerDown(from);
    for (int i = 1; i <= 10; ++i) ui.PointerMove(from + (to - from) * (static_cast<float>(i) / 10));
    ui.PointerUp(to);
  }
};

TEST(ScrollRect, ADragScrollsWithinTheContentAndClicksNothing) {
  ScrollList s;
  s.Drag({70, 170}, {70, 70});  // starts on the cell, moves up 100 px
  EXPECT_FLOAT_EQ(s.Offset(), 100);
  EXPECT_EQ(s.clicks, 0);
  s.Drag({300, 480}, {300, -900});  // far past the bottom end
  EXPECT_FLOAT_EQ(s.Offset(), 600);
  s.Drag({300, 120}, {300, 900});  // and back past the top
  EXPECT_FLOAT_EQ(s.Offset(), 0);

  s.Tap({70, 170});  // a press that stays put is still a tap
  EXPECT_EQ(s.clicks, 1);
  s.ui.PointerDown({70, 170});
  s.ui.PointerMove({70, 175});  // within the threshold
  s.ui.PointerUp({70, 175});
  EXPECT_EQ(s.clicks, 2);
  EXPECT_FLOAT_EQ(s.Offset(), 0);
}

TEST(ScrollRect, ASliderInsideKeepsItsDrag) {
  ScrollList s;
  s.Drag({40, 320}, {400, 200});
  EXPECT_FLOAT_EQ(s.Offset(), 0);
  EXPECT_GT(s.slider->Value(), 0.8f);
}

}  // namespace
}  // namespace rw
