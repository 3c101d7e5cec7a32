/*
 * Tests the in-game HUD and its debug panel on widgets built in code. Hud creates the widget tree
 * and links controller, view and debug controller; DebugStage adds the stage, rope and vibration
 * objects that receive the slider's values. A debug test sets the mode switches first, then shows
 * the HUD for a frame, and most also initialize the debug controller, before or after that frame.
 * It then moves the slider or feeds the timer and reads back texts, ranges and targets. The
 * blinking test counts the scene's tasks to see that showing the HUD again starts no second pair
 * of loops.
 */
#include <gtest/gtest.h>

#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "screens_fixture.hpp"

namespace rw::game {
namespace {

// The resting and the bright colour differ in every channel but alpha, so reading red alone tells
// which end of the blink a mark is at.
constexpr ColorRgba kSkipRest{0.5f, 0.5f, 0.5f, 1};
constexpr ColorRgba kBright{1, 1, 1, 1};

// The HUD with its debug panel; `_isDebugMode` and the mode switches are set per test
// before the first frame.
struct Hud : test::ScreensFixture {
  Ref<InGameUIController> controller;
  Ref<InGameUIView> view;
  Ref<DebugUIController> debug;
  Ref<Image> skipMark, hintMark;
  Ref<Slider> slider;
  Ref<Text> number, timer;
  Ref<Button> ok;
  ObjectRef panel, timerParent, numberParent;

  Hud() {
    ObjectRef hud = Element("HUD", {0, 0}, {540, 960});
    hud->SetActive(false);  // shown by the stage start, after its fields are set
    controller = &hud->AddComponent<InGameUIController>();
    view = &hud->AddComponent<InGameUIView>();
    // Controller and view hold each other, and further down the view and the debug controller do
    // the same. All links must be in place before the HUD is first activated.
    controller->_inGameUIView = view.Get();
    view->_inGameUIController = controller.Get();
    view->_levelText = &TextElement("Level", {0, 0}, {540, 80}, hud);
    view->_stageListButton = &ButtonElement("List", {10, 860}, {90, 90});
    view->_stageSkipButton = &ButtonElement("Skip", {340, 860}, {90, 90});
    view->_hintButton = &ButtonElement("Hint", {440, 860}, {90, 90});
    skipMark = &Picture("SkipMark", {0, 0}, {30, 30}, view->_stageSkipButton->ObjectHandle());
    hintMark = &Picture("HintMark", {0, 0}, {30, 30}, view->_hintButton->ObjectHandle());
    view->_skipMovieImage = skipMark.Get();
    view->_hintMovieImage = hintMark.Get();
    view->_startImageColor = kSkipRest;
    view->_endImageColor = kBright;

    ObjectRef debugRoot = Element("Debug", {0, 0}, {540, 200}, hud);
    debug = &debugRoot->AddComponent<DebugUIController>();
    debug->_inGameUIView = view.Get();
    view->_debugUIController = debug.Get();
    panel = Element("Panel", {0, 0}, {540, 150}, debugRoot);
    ObjectRef sliderObject = Element("Slider", {20, 20}, {400, 40}, panel);
    slider = &sliderObject->AddComponent<Slider>();
    // Unlike the 12 that the tests pass to Initialize, so a test can tell whether the range was
    // replaced or left alone.
    slider->SetMaxValue(90);  // the angle slider's authored range
    numberParent = Element("Number", {430, 20}, {100, 40}, panel);
    number = &TextElement("NumberText", {0, 0}, {100, 40}, numberParent);
    ObjectRef okObject = Element("OK", {20, 80}, {100, 50}, panel);
    okObject->AddComponent<Image>();
    ok = &okObject->AddComponent<Button>();
    timerParent = Element("IntTimer", {0, 160}, {540, 40}, debugRoot);
    timer = &TextElement("IntTimerText", {0, 0}, {540, 40}, timerParent);
    // Starts hidden, so finding it active later proves that the timer mode switched it on.
    timerParent->SetActive(false);
    view->_ingameDebugObject = panel;
    view->_debugSlider = slider.Get();
    view->_numTextFieldParent = numberParent;
    view->_debugAngleText = number.Get();
    view->_stageSelectOkButton = ok.Get();
    view->_intAdsTimerParent = timerParent;
    view->_intTimerText = timer.Get();
  }
  // Activates the HUD and runs one frame, so that work begun on the first frame has happened
  // before a test looks.
  void Show() {
    controller->SetActiveInGameUI(true);
    Frame();
  }
};

// A stage with the parts the debug values land in.
struct DebugStage {
  explicit DebugStage(Scene& scene) {
    ObjectRef root = scene.CreateObject("Stage");
    root->AddComponent<StageSettingManager>();
    // Only its debug-set values are read; kept out of play, as it has no rope to run.
    ObjectRef ropeObject = scene.CreateObject("Rope");
    ropeObject->SetActive(false);
    rope = &ropeObject->AddComponent<LineRenderingManager>();
    stage = &root->AddComponent<StageManager>();
    // The settings component is added to the root and linked before Initialize runs on the stage.
    stage->_stageSettingManager = root->GetComponent<StageSettingManager>();
    vibration = &scene.CreateObject("Vibration")->AddComponent<MoveVibrationManager>();
    stage->Initialize(nullptr, nullptr, nullptr, nullptr, vibration.Get(), 1, 12);
    // Linked only after Initialize, which therefore runs before the field holds this inactive
    // rope.
    stage->_lineRenderingManager = rope.Get();
  }
  Ref<StageManager> stage;
  Ref<LineRenderingManager> rope;
  Ref<MoveVibrationManager> vibration;
};

TEST(Hud, LevelCaptionAndHintButton) {
  Hud h;
  h.controller->SetLevel(1);
  EXPECT_EQ(h.view->_levelText->GetText(), "LEVEL 1");
  h.controller->SetLevel(105);
  EXPECT_EQ(h.view->_levelText->GetText(), "LEVEL 105");
  h.controller->SetActiveHint(false);
  EXPECT_FALSE(h.view->_hintButton->Object().ActiveSelf());
  h.controller->Initialize(nullptr);  // every stage start shows it again
  EXPECT_TRUE(h.view->_hintButton->Object().ActiveSelf());
}

// The HUD's top row as the main scene lays it out: list, caption, hint, skip.
TEST(Hud, CaptionCentresBetweenListAndSkipWhileTheHintButtonIsHidden) {
  // Uses the bare fixture instead of Hud, because the caption's place depends on all four elements
  // lying in one row at their real positions.
  test::ScreensFixture f;
  ObjectRef row = f.Element("HUD", {0, 0}, {540, 960});
  auto& view = row->AddComponent<InGameUIView>();
  view._stageListButton = &f.Element("List", {20, 20}, {90, 90}, row)->AddComponent<Button>();
  view._levelText = &f.TextElement("Level", {115, 20}, {200, 90}, row);
  view._hintButton = &f.Element("Hint", {322, 20}, {90, 90}, row)->AddComponent<Button>();
  view._stageSkipButton = &f.Element("Skip", {430, 20}, {90, 90}, row)->AddComponent<Button>();
  // With this layout the value is the caption's left edge; half its width of 200 is added below to
  // get its centre.
  auto captionX = [&] {
    return view._levelText->Object().GetComponent<RectTransform>()->AnchoredPosition().x;
  };
  view.SetActiveHintButton(false);
  // The list button ends at 20 + 90 = 110 and the skip button starts at 430, so the centre is 270
  // and the left edge 170.
  EXPECT_FLOAT_EQ(captionX() + 100, (110 + 430) / 2.0f);
  view.SetActiveHintButton(true);
  EXPECT_FLOAT_EQ(captionX(), 115);  // back where it was authored
  view.SetActiveHintButton(false);
  // Hiding twice must give the same place as hiding once, with no second shift.
  view.SetActiveHintButton(false);
  EXPECT_FLOAT_EQ(captionX(), 170);
}

TEST(Hud, BothMarksBlinkInStepEveryTwoSecondsWithOnePairOfLoopsForEver) {
  Hud h;
  h.controller->SetActiveInGameUI(true);
  EXPECT_EQ(h.skipMark->GetColor().r, kSkipRest.r);  // at rest before the blinking starts
  h.Frame();
  // The baseline is taken after the first frame, when the blinking loops are already running.
  const size_t loops = h.scene.Tasks().Count();
  for (int stage = 0; stage < 3; ++stage) {  // a stage start shows the HUD again
    h.controller->SetActiveInGameUI(false);
    h.controller->SetActiveInGameUI(true);
  }
  EXPECT_EQ(h.scene.Tasks().Count(), loops);

  // Grow 0.5 s, hold 0.5 s, shrink 0.5 s, hold 0.5 s.
  const double cycle = 2.0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("cycle " + std::to_string(round));
    // The samples fall in the middle of the two holds, away from the moving parts: 0.75 s lies in
    // the hold from 0.5 to 1.0, and one second later 1.75 s lies in the hold from 1.5 to 2.0. The
    // last 0.25 s completes the cycle, so each round starts at the same phase.
    h.Seconds(0.75);
    EXPECT_NEAR(h.skipMark->Object().LocalScale().x, 0.7f, 1e-4);
    EXPECT_NEAR(h.hintMark->Object().LocalScale().x, 0.7f, 1e-4);
    EXPECT_NEAR(h.hintMark->GetColor().r, kBright.r, 1e-4);
    h.Seconds(1.0);
    EXPECT_NEAR(h.skipMark->Object().LocalScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(h.hintMark->Object().LocalScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(h.skipMark->GetColor().r, kSkipRest.r, 1e-4);
    h.Seconds(cycle - 1.75);
  }

  // Switched off and on within a cycle: the same loops go on.
  h.view->SetActiveMovieImageBlinking(false);
  // Turned off 0.3 s into the growing part and on again well before the cycle ends, so no loop
  // sees the switch off at the point where it would stop.
  h.Seconds(0.3);
  h.view->SetActiveMovieImageBlinking(true);
  h.Seconds(cycle);
  EXPECT_EQ(h.scene.Tasks().Count(), loops);
  // Together with the 0.3 s and the full cycle before it this makes 4 s, two whole cycles, so the
  // next part starts at the top of a cycle again.
  h.Seconds(cycle - 0.3);

  // Switched off, each loop ends at the top of its cycle.
  h.view->SetActiveMovieImageBlinking(false);
  // The extra 0.1 s carries the loops past the top of the cycle. Two tasks fewer then remain, one
  // for each mark.
  h.Seconds(cycle + 0.1);
  EXPECT_EQ(h.scene.Tasks().Count(), loops - 2);
}

TEST(DebugPanel, MasterSwitchOffHidesThePanelAndFollowsNothing) {
  Hud h;
  // Stage select is on while the debug mode stays off, to show that the single mode has no effect
  // without the master switch.
  h.view->_isStageSelectDebug = true;
  h.Show();
  EXPECT_FALSE(h.panel->ActiveSelf());
  EXPECT_FALSE(h.ok->Object().ActiveSelf());
  // Initialize must leave the authored maximum of 90 in place here; with the mode active it would
  // become 12. The slider can still be moved, but neither the number nor the level follows it.
  h.debug->Initialize(nullptr, 12);
  EXPECT_EQ(h.slider->MaxValue(), 90);
  h.slider->SetValue(7.8f);
  EXPECT_EQ(h.number->GetText(), "");
  EXPECT_EQ(h.view->DebugStageSelectLv(), 0);
}

TEST(DebugPanel, EachModeSetsItsRangeAndSendsTheSliderValueItsWay) {
  enum Mode { Stage, Wait, Vibration, AngleAndStage };
  struct Case {
    const char* name;
    Mode mode;
    float min, max, start, moved;
    const char* shown;
  };
  // The moved values have fractions on purpose. The text shows them as they are, while
  // whole-number targets drop the fraction: 7.8 selects level 7, 12.6 gives a wait of 12, and -0.5
  // becomes 0 and not -1.
  const Case cases[] = {
      {"stage select", Stage, 1, 12, 1, 7.8f, "7.8"},
      {"rope break wait", Wait, 1, 20, 10, 12.6f, "12.6"},
      {"vibration", Vibration, -1, 255, 10, -0.5f, "-0.5"},
      {"angle wins over stage select", AngleAndStage, 1, 12, 1, 3.5f, "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new HUD and stage for every case, since the mode switches have to be set before the HUD is
    // first shown.
    Hud h;
    DebugStage stage(h.scene);
    h.view->_isDebugMode = true;
    h.view->_isStageSelectDebug = c.mode == Stage || c.mode == AngleAndStage;
    h.view->_isAngleDebug = c.mode == AngleAndStage;
    h.view->_isRopeBreakWaitCntDebug = c.mode == Wait;
    h.view->_isVibrationAmpDebug = c.mode == Vibration;
    h.Show();
    h.debug->Initialize(stage.stage.Get(), 12);
    EXPECT_EQ(h.slider->MinValue(), c.min);
    EXPECT_EQ(h.slider->MaxValue(), c.max);
    EXPECT_EQ(h.slider->Value(), c.start);
    // The OK button follows the stage select switch, even where the angle takes the slider's
    // value.
    EXPECT_EQ(h.ok->Object().ActiveSelf(), c.mode == Stage || c.mode == AngleAndStage);

    h.slider->SetValue(c.moved);
    EXPECT_EQ(h.number->GetText(), c.shown);
    switch (c.mode) {
      case Stage:
        EXPECT_EQ(h.view->DebugStageSelectLv(), 7);
        break;
      case Wait:
        EXPECT_EQ(stage.rope->RopeBreakWaitNum, 12);
        break;
      case Vibration:
        EXPECT_EQ(stage.vibration->Amplitude(), 0);
        break;
      // With both switches on, the slider keeps the stage select range of 1 to 12, but its value
      // goes to the rope's break angle, with the fraction kept.
      case AngleAndStage:
        EXPECT_FLOAT_EQ(stage.rope->RopeBreakAngle, 3.5f);
        EXPECT_EQ(h.view->DebugStageSelectLv(), 0);  // so OK does nothing
        break;
    }
  }
}

TEST(DebugPanel, SetBeforeTheHudIsFirstShownItStillShowsAndJumpsToTheSlidersLevel) {
  Hud h;
  h.view->_isDebugMode = true;
  h.view->_isStageSelectDebug = true;
  h.debug->Initialize(nullptr, 12);  // the stage start comes before the HUD is shown
  h.Show();
  // The slider was not moved: the text and the level both come from the starting value 1 that
  // Initialize set. No stage is needed for this, as the null argument shows.
  EXPECT_EQ(h.number->GetText(), "1");
  EXPECT_EQ(h.view->DebugStageSelectLv(), 1);
}

TEST(DebugPanel, TimerReadOutReplacesTheSliderAndShowsBothNumbersPlainly) {
  Hud h;
  h.view->_isDebugMode = true;
  h.view->_isIntAdsTimerOnDebug = true;
  // The debug controller is not initialized in this test; showing the HUD is enough to swap the
  // slider and its number for the timer.
  h.Show();
  EXPECT_TRUE(h.timerParent->ActiveSelf());
  EXPECT_FALSE(h.slider->Object().ActiveSelf());
  EXPECT_FALSE(h.numberParent->ActiveSelf());
  // Zeros must appear as plain digits and not as an empty text, and a whole number such as 30
  // carries no decimal point.
  h.debug->DebugIntAdsTimer(0, 0);
  EXPECT_EQ(h.timer->GetText(), "0 / 0");
  h.debug->DebugIntAdsTimer(12.5f, 30);
  EXPECT_EQ(h.timer->GetText(), "12.5 / 30");
}

}  // namespace
}  // namespace rw::game
