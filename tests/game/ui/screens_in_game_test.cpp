// The screens of the real main scene, driven by taps the way a player moves through them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/stage_manager.hpp"
#include "game/ui/fail_ui_controller.hpp"
#include "game/ui/in_game_ui_view.hpp"
#include "game/ui/success_ui_controller.hpp"
#include "support/game_fixture.hpp"

namespace rw::game {
namespace {

using test::GameFixture;
using ::testing::Contains;
using ::testing::Not;

nlohmann::json ButtonNamed(GameFixture& f, const std::string& name) {
  const nlohmann::json state = f.State();
  for (const nlohmann::json& b : state["buttons"])
    if (b["name"] == name) return b;
  return nullptr;
}

bool Screen(GameFixture& f, const char* screen) {
  return f.State()["screens"][screen] == true;
}

void PlayFrom(GameFixture& f, int level) {
  f.game->SetStartLevelOverride(level);
}

TEST(ScreensInGame, TitleStageListAndBackAreReachedByTaps) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.StartFromTitle());
  EXPECT_TRUE(Screen(f, "hud"));
  EXPECT_FALSE(Screen(f, "debugPanel"));  // shipped with the master switch off
  EXPECT_EQ(f.State()["hudLevel"], "LEVEL 1");

  ASSERT_TRUE(f.Tap("ListButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::StageSelect));
  EXPECT_TRUE(Screen(f, "stageList"));
  // No test stage in the main scene: only level 1 is open, as the newest.
  EXPECT_EQ(ButtonNamed(f, "Stage01")["enabled"], true);
  EXPECT_EQ(ButtonNamed(f, "Stage02")["enabled"], false);
  EXPECT_EQ(ButtonNamed(f, "Stage30")["enabled"], false);

  ASSERT_TRUE(f.Tap("BackButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::Title));
  EXPECT_TRUE(Screen(f, "title"));
  EXPECT_FALSE(Screen(f, "stageList"));

  // The start button takes a tap again 5 seconds after the last one.
  f.Step(300);
  ASSERT_TRUE(f.Tap("StartButton"));
  ASSERT_TRUE(f.RunUntilPlaying());
  ASSERT_TRUE(f.Tap("ListButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::StageSelect));
  ASSERT_TRUE(f.Tap("Stage01"));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_FALSE(Screen(f, "stageList"));
}

TEST(ScreensInGame, EachResultButtonReachesItsStageCall) {
  struct Case {
    const char* button;
    bool fail;
  };
  for (const Case c :
       {Case{"FailReplay", true}, Case{"FailList", true}, Case{"FailSkip", true},
        Case{"SuccessReplay", false}, Case{"SuccessList", false}, Case{"SuccessNext", false}}) {
    SCOPED_TRACE(c.button);
    GameFixture f;
    ASSERT_TRUE(f.Ok()) << f.error;
    ASSERT_TRUE(f.StartFromTitle());
    const Ref<StageManager> stage = f.game->CurrentStage();
    if (c.fail) {
      for (int i = 0; i < 6; ++i) stage->AddFailCount();
    } else {
      f.scene->Tasks().Start(stage->StageSkip(), stage->GetDestroyToken(), "skip");
    }
    ASSERT_TRUE(f.RunUntil([&] { return Screen(f, c.fail ? "failPanel" : "successPanel"); }));
    const size_t starts = f.EventNames().size();
    ASSERT_TRUE(f.Tap(c.button));
    const std::string kind = std::string(c.button).substr(c.fail ? 4 : 7);
    if (kind == "List") {
      EXPECT_TRUE(f.RunUntilStatus(GameStatus::StageSelect));
    } else {
      ASSERT_TRUE(f.RunUntil([&] { return f.game->CurrentStage() != stage; }));
      ASSERT_TRUE(f.RunUntilPlaying());
      // Replay plays level 1 again; Next and the fail panel's skip move on to level 2.
      EXPECT_EQ(f.score->StageLv, kind == "Replay" ? 1 : 2);
      EXPECT_GT(f.EventNames().size(), starts);
    }
  }
}

TEST(ScreensInGame, APanelIgnoresTheKindItDoesNotOfferAndForwardsRepeats) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.StartFromTitle());
  Ref<StageManager> stage = f.game->CurrentStage();
  stage->_successUIController->Push2dButton(ButtonKind::Skip);
  stage->_failUIController->Push2dButton(ButtonKind::Next);
  stage->_failUIController->Push2dButton(ButtonKind::None);
  f.Step(30);
  EXPECT_EQ(f.game->CurrentStage(), stage);
  EXPECT_EQ(f.Status(), GameStatus::PlayInGame);

  // Two replays in a row both reach the stage; the flow starts the stage once.
  stage->_failUIController->Push2dButton(ButtonKind::Replay);
  stage->_failUIController->Push2dButton(ButtonKind::Replay);
  ASSERT_TRUE(f.RunUntil([&] { return f.game->CurrentStage() != stage; }));
  ASSERT_TRUE(f.RunUntilPlaying());
}

TEST(ScreensInGame, HudButtonsDropRepeatsDuringTheRewardedWaitButNotEachOther) {
  GameFixture f(test::InstantServices(), [](GameFixture& g) { PlayFrom(g, 3); });
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.StartFromTitle());
  ASSERT_TRUE(ButtonNamed(f, "HintButton").is_object());  // not a tutorial level

  ASSERT_TRUE(f.Tap("SkipButton"));
  f.Step(60);
  ASSERT_TRUE(f.Tap("SkipButton"));  // within the 5 seconds: dropped
  ASSERT_TRUE(f.Tap("HintButton"));  // another button: handled at once
  ASSERT_TRUE(f.RunUntil([&] { return Screen(f, "successPanel"); }));
  f.Step(60);
  EXPECT_EQ(f.score->RewardCount, 2);  // one skip, one hint
  EXPECT_THAT(f.EventNames(), Contains("Rwd_Impression2"));
  EXPECT_THAT(f.EventNames(), Not(Contains("Rwd_Impression3")));
}

TEST(ScreensInGame, TheStageListScrollsByADragAndADragIsNoTap) {
  GameFixture f(test::InstantServices(), [](GameFixture& g) { PlayFrom(g, 1); });
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.StartFromTitle());
  ASSERT_TRUE(f.Tap("ListButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::StageSelect));
  const float lastCellTop = ButtonNamed(f, "Stage30")["rect"][1];
  EXPECT_GT(lastCellTop, 870.0f);  // below the list's viewport until scrolled

  auto drag = [&](const char* from, float dy) {
    const std::optional<Vec2> at = f.ui->ScreenCentreOf(from);
    ASSERT_TRUE(at) << from;
    f.input.InjectMouseDown(*at);
    f.Step();
    for (int i = 1; i <= 20; ++i) {
      f.input.InjectMouseMove(*at + Vec2{0, dy * static_cast<float>(i) / 20});
      f.Step();
    }
    f.input.InjectMouseUp(*at + Vec2{0, dy});
    f.Step(5);
  };
  // A drag that starts on the open cell is no tap, even where the list cannot move.
  drag("Stage01", 300);
  EXPECT_EQ(f.Status(), GameStatus::StageSelect);
  EXPECT_FLOAT_EQ(ButtonNamed(f, "Stage30")["rect"][1].get<float>(), lastCellTop);
  // Dragged up further than the list is long: it stops with the last row in view.
  drag("Stage17", -500);
  const float scrolledTop = ButtonNamed(f, "Stage30")["rect"][1];
  // Scrolled by the content's 1080 px less the viewport's 720.
  EXPECT_FLOAT_EQ(scrolledTop, lastCellTop - 360);
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

void FailTheStage(GameFixture& f) {
  for (int i = 0; i < 6; ++i) f.game->CurrentStage()->AddFailCount();
  ASSERT_TRUE(f.RunUntil([&] { return Screen(f, "failPanel"); }));
}

// The fail panel's skip waits half a second before it asks for the rewarded ad; a second
// button tapped in that time must not throw the skip away.
TEST(ScreensInGame, AFailPanelSkipCarriesThroughWhenAnotherButtonIsTappedDuringItsWait) {
  for (const char* second : {"FailReplay", "FailList"}) {
    SCOPED_TRACE(second);
    GameFixture f;
    ASSERT_TRUE(f.Ok()) << f.error;
    ASSERT_TRUE(f.StartFromTitle());
    FailTheStage(f);
    ASSERT_TRUE(f.Tap("FailSkip"));
    f.Step(10);
    ASSERT_TRUE(f.Tap(second));
    ASSERT_TRUE(f.RunUntil([&] { return f.score->StageLv == 2; }));
    ASSERT_TRUE(f.RunUntilPlaying());
    f.Step(60);
    EXPECT_EQ(f.Status(), GameStatus::PlayInGame);
    EXPECT_FALSE(Screen(f, "stageList"));
    EXPECT_TRUE(f.State()["touchInput"]);
    EXPECT_EQ(f.State()["nowStageLv"], 2);
    EXPECT_EQ(f.score->RewardCount, 1);
    const auto names = f.EventNames();
    EXPECT_THAT(names, Contains("StageClear001"));
    EXPECT_THAT(names, Not(Contains("Int_Impression")));
    EXPECT_FALSE(f.capture.Contains("FullscreenAdAlreadyShowing"));
  }
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

// Level 3 (the HUD's skip and hint are up) with the ads on screen as in the window, and the
// debug panel shown so that its buttons count as the HUD's too.
void AdsOnScreen(GameFixture& f) {
  PlayFrom(f, 3);
  f.scene->Find("Interface/HUD")->GetComponent<InGameUIView>()->SetDebugMode(true);
}

bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
  auto lo = [](const nlohmann::json& r, int i) { return r[i].get<float>(); };
  auto hi = [](const nlohmann::json& r, int i) {
    return r[i].get<float>() + r[i + 2].get<float>();
  };
  return lo(a, 0) < hi(b, 0) && lo(b, 0) < hi(a, 0) && lo(a, 1) < hi(b, 1) && lo(b, 1) < hi(a, 1);
}

// The hint's rewarded ad over the HUD, up to its close button.
void HintAdUpToItsCloseButton(GameFixture& f) {
  ASSERT_TRUE(f.StartFromTitle());
  ASSERT_TRUE(f.Tap("HintButton"));
  ASSERT_TRUE(f.RunUntil([&] { return ButtonNamed(f, "AdClose").is_object(); }));
}

TEST(ScreensInGame, AnAdsCloseButtonCoversNoHudButton) {
  GameFixture f(test::InstantServices(), AdsOnScreen, true);
  ASSERT_TRUE(f.Ok()) << f.error;
  HintAdUpToItsCloseButton(f);
  const nlohmann::json close = ButtonNamed(f, "AdClose")["rect"];
  int hudButtons = 0;
  for (const char* name : {"ListButton", "SkipButton", "DebugOK"}) {
    const nlohmann::json button = ButtonNamed(f, name);
    ASSERT_TRUE(button.is_object()) << name;
    ++hudButtons;
    EXPECT_FALSE(Overlap(close, button["rect"])) << name << " " << button["rect"];
  }
  EXPECT_EQ(hudButtons, 3);
}

// A double tap on the close button: the second tap comes 0.25 s after the first.
TEST(ScreensInGame, ATapJustAfterAnAdClosesReachesNothingAndALaterOneDoes) {
  GameFixture f(test::InstantServices(), AdsOnScreen, true);
  ASSERT_TRUE(f.Ok()) << f.error;
  HintAdUpToItsCloseButton(f);
  ASSERT_EQ(f.score->RewardCount, 1);
  ASSERT_TRUE(f.Tap("AdClose"));
  f.Step(13);
  ASSERT_TRUE(f.Tap("SkipButton"));
  f.Step(30);
  EXPECT_EQ(f.score->RewardCount, 1) << "the tap 0.25 s after the close started a skip";
  EXPECT_FALSE(f.services->Presenter().IsShowingFullscreen());
  ASSERT_TRUE(f.Tap("SkipButton"));
  f.Step();
  EXPECT_EQ(f.score->RewardCount, 2) << "a tap 0.75 s after the close is a tap again";
}

TEST(ScreensInGame, ATouchThatBeganOnAnAdReachesNothingOnceTheAdHasGone) {
  GameFixture f(test::InstantServices(), AdsOnScreen, true);
  ASSERT_TRUE(f.Ok()) << f.error;
  HintAdUpToItsCloseButton(f);
  const nlohmann::json handBefore = f.State()["hand"];
  const Vec2 centre{270, 480};
  f.input.InjectMouseDown(centre);
  f.Step(5);
  f.services->Presenter().CloseFullscreen();  // the ad goes while the finger is down
  const std::optional<Vec2> list = f.ui->ScreenCentreOf("ListButton");
  ASSERT_TRUE(list);
  for (int i = 1; i <= 30; ++i) {
    f.input.InjectMouseMove(centre + (*list - centre) * (static_cast<float>(i) / 30));
    f.Step();
  }
  f.input.InjectMouseUp(*list);
  f.Step(30);
  EXPECT_EQ(f.State()["hand"], handBefore);
  EXPECT_EQ(f.Status(), GameStatus::PlayInGame);
  EXPECT_FALSE(Screen(f, "stageList"));
  // The next touch is the player's again.
  ASSERT_TRUE(f.Tap("ListButton"));
  EXPECT_TRUE(f.RunUntilStatus(GameStatus::StageSelect, 1));
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

TEST(ScreensInGame, TheSnapshotCallsAButtonEnabledOnlyWhenATapWouldClickIt) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.StartFromTitle());
  auto enabled = [&](const char* name) { return ButtonNamed(f, name)["enabled"] == true; };
  EXPECT_TRUE(enabled("ListButton"));
  EXPECT_TRUE(enabled("SkipButton"));

  ASSERT_TRUE(f.Tap("ListButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::StageSelect));
  // The HUD stays up under the list, which takes every tap there.
  ASSERT_TRUE(ButtonNamed(f, "SkipButton").is_object());
  EXPECT_FALSE(enabled("SkipButton"));
  EXPECT_FALSE(enabled("ListButton"));
  EXPECT_TRUE(enabled("BackButton"));
  EXPECT_TRUE(enabled("Stage01"));

  ASSERT_TRUE(f.Tap("BackButton"));
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::Title));
  ASSERT_TRUE(f.RunUntil([&] { return f.State()["fadeAlpha"] == 0.0f; }));
  ASSERT_TRUE(ButtonNamed(f, "SkipButton").is_object());
  EXPECT_FALSE(enabled("SkipButton"));
  EXPECT_TRUE(enabled("StartButton"));
}

}  // namespace
}  // namespace rw::game
