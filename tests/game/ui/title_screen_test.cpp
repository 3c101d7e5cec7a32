/*
 * Drives the title's start button and its pulse frame by frame, without the rest of the game. The
 * fixture links a controller, a view, a button and an optional circle, and leaves the root hidden
 * for DisplayTitleUI to show. The tests then move time on and read the pushed flag, the log, the
 * button's scale, the circle's colour and the task and tween counts. A frame has to pass between
 * the display and the first tap.
 */
#include <gtest/gtest.h>

#include "game/ui/title_ui_controller.hpp"
#include "game/ui/title_ui_view.hpp"
#include "platform/log/log.hpp"
#include "screens_fixture.hpp"

namespace rw::game {
namespace {

// The red channel runs from 0.2 at rest to 1 at the highlight, so the one channel the pulse test
// reads tells the two ends apart.
constexpr ColorRgba kStartRest{0.2f, 0.4f, 0.6f, 1};
constexpr ColorRgba kHighlight{1, 0.8f, 0.2f, 1};

struct TitleScreen : test::ScreensFixture {
  Ref<TitleUIController> controller;
  Ref<TitleUIView> view;
  Ref<Button> start;
  Ref<Image> circle;

  explicit TitleScreen(bool withCircle = true) {
    ObjectRef root = Element("Title", {0, 0}, {540, 960});
    controller = &root->AddComponent<TitleUIController>();
    view = &root->AddComponent<TitleUIView>();
    if (withCircle) circle = &Picture("Circle", {170, 600}, {200, 200}, root);
    start = &ButtonElement("Start", {200, 630}, {140, 140});
    controller->_titleUIView = view.Get();
    view->_startButton = start.Get();
    view->_circleImage = circle.Get();
    view->_titleUIController = controller.Get();
    view->_startColor = kStartRest;
    view->_endColor = kHighlight;
    if (circle) circle->SetColor(kStartRest);
    root->SetActive(false);  // the flow shows it
  }
  Vec3 StartScale() const { return start->Object().LocalScale(); }
};

TEST(TitleScreen, TheFirstTapRaisesTheFlagTheNextWithinFiveSecondsIsDropped) {
  TitleScreen t;
  t.controller->DisplayTitleUI();
  t.Frame();  // the view's first frame subscribes the button
  log::Capture logs;
  t.TapCentre(*t.start);
  EXPECT_TRUE(t.controller->IsStartButtonPushed());
  t.Seconds(1);
  t.TapCentre(*t.start);
  EXPECT_EQ(logs.Texts(), std::vector<std::string>{"PushStartButton -> true "});

  // 1 s and 4.1 s make 5.1 s, just past the wait.
  t.Seconds(4.1);  // five seconds after the first tap: taken again, and only logged
  t.TapCentre(*t.start);
  EXPECT_EQ(logs.Texts(),
            (std::vector<std::string>{"PushStartButton -> true ", "PushStartButton = true "}));
  EXPECT_TRUE(t.controller->IsStartButtonPushed());

  // Back from the stage list: the flag starts clear again.
  t.controller->SetActiveStartUIView(false);
  t.controller->DisplayTitleUI();
  EXPECT_FALSE(t.controller->IsStartButtonPushed());
}

TEST(TitleScreen, PulseGrowsHoldsAndShrinksAndRunsOnce) {
  TitleScreen t;
  t.controller->DisplayTitleUI();
  // Counted with one loop running, so an equal count later means that no second loop was added.
  const size_t tasks = t.scene.Tasks().Count();
  t.controller->DisplayTitleUI();  // already pulsing: no second loop
  EXPECT_EQ(t.scene.Tasks().Count(), tasks);
  // Hiding leaves the loop running to the end of its cycle, and showing again before then carries
  // on with it.
  t.controller->SetActiveStartUIView(false);  // shown again before the loop's cycle ends
  t.controller->DisplayTitleUI();
  EXPECT_EQ(t.scene.Tasks().Count(), tasks);

  // The growth takes 0.5 s; the two extra frames make sure it has reached its full 1.2.
  t.Seconds(0.5 + 2 * t.kFrame);
  EXPECT_NEAR(t.StartScale().x, 1.2f, 1e-4);
  EXPECT_NEAR(t.circle->GetColor().r, kHighlight.r, 1e-4);
  t.Seconds(0.4);  // the hold
  EXPECT_NEAR(t.StartScale().x, 1.2f, 1e-4);
  // Subtracts the time already spent, so the three steps add up to exactly 1.5 s.
  t.Seconds(1.5 - 0.5 - 2 * t.kFrame - 0.4);  // the shrink ends 1.5 s in
  EXPECT_NEAR(t.StartScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(t.circle->GetColor().r, kStartRest.r, 1e-4);
  t.Seconds(0.25);  // straight into the next cycle, no pause at rest
  EXPECT_GT(t.StartScale().x, 1.05f);
}

TEST(TitleScreen, HidingStopsThePulseAtTheEndOfItsCycleAndShowingAloneStartsNone) {
  TitleScreen t;
  t.controller->DisplayTitleUI();
  t.Seconds(0.25);
  t.controller->SetActiveStartUIView(false);
  EXPECT_FALSE(t.view->Object().ActiveSelf());
  // 0.25 s and 1.5 s reach 1.75 s, beyond the cycle's end, so a second cycle would show up here as
  // an active tween.
  t.Seconds(1.5);  // the cycle under way finishes
  EXPECT_NEAR(t.StartScale().x, 1.0f, 1e-4);
  EXPECT_EQ(t.scene.Tweens().ActiveCount(), 0u);

  // Only DisplayTitleUI starts the pulse; this call just makes the view visible.
  t.controller->SetActiveStartUIView(true);
  t.Seconds(0.5);
  EXPECT_TRUE(t.view->Object().ActiveSelf());
  EXPECT_FALSE(t.view->IsMoveButton());
  EXPECT_NEAR(t.StartScale().x, 1.0f, 1e-4);
}

TEST(TitleScreen, APulseWithoutItsCircleIsRefusedWithOneLineInsteadOfWaitingForEver) {
  TitleScreen t(/*withCircle=*/false);
  log::Capture logs;
  t.controller->DisplayTitleUI();
  t.Seconds(1);
  ASSERT_EQ(logs.Errors().size(), 1u);
  EXPECT_NE(logs.Errors()[0].find("Title'"), std::string::npos);
  EXPECT_FALSE(t.view->IsMoveButton());
  EXPECT_EQ(t.scene.Tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace rw::game
