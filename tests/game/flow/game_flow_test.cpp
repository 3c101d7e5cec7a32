// The game flow on the real main scene: title, stage starts, the ad gate, skips and hints, as
// the services and the store see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/flow/stage_setting_manager.hpp"
#include "game/flow/ui_control_manager.hpp"
#include "game/persistence/build_keys.hpp"
#include "game/persistence/encrypted_player_prefs.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/system_input_controller.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "platform/render/camera.hpp"
#include "platform/tasks/task.hpp"
#include "support/game_fixture.hpp"

namespace rw::game {
namespace {

using test::GameFixture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Five templates, all copies of the main scene's first one: the flow tells them apart by number.
void FiveTemplates(GameFixture& f) {
  // The reference is copied out first, because assign replaces the vector's elements and must not
  // be given one of them.
  const ObjectRef first = f.game->_stages.front();
  f.game->_stages.assign(5, first);
}

// Runs to the title, pushes start and runs until the stage is played.
void Start(GameFixture& f) {
  // A failed ASSERT leaves only this helper; the calling test carries on, and its own checks then
  // fail as well.
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::Title));
  f.game->_uiControlManager->GetTitleUIController()->PushStartButton();
  ASSERT_TRUE(f.RunUntilPlaying());
}

// Names are compared whole, so "StageStart005" does not count as "Start Stage005".
size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// Needs a current stage: there is none while a stage is being rebuilt. A stage start replaces the
// object, so call this again afterwards instead of keeping the reference.
StageManager& Stage(GameFixture& f) {
  return *f.game->CurrentStage();
}

// The task runs at once up to its first wait, which is why some tests check its effects straight
// after this call without stepping a frame.
void RunTask(GameFixture& f, Task<> task) {
  f.scene->Tasks().Start(std::move(task), {}, "test");
}

TEST(GameFlow, AFirstRunStartsLevelOneAsATutorialWithNoInterstitial) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::Title));
  EXPECT_EQ(f.score->StageLv, 1);
  // Nothing has been played yet. Starting level 1 raises this to 1, as the record shows further
  // down.
  EXPECT_EQ(f.score->PlayedStageLv, 0);
  EXPECT_EQ(f.State()["screens"]["title"], true);

  f.game->_uiControlManager->GetTitleUIController()->PushStartButton();
  ASSERT_TRUE(f.RunUntilPlaying());
  const nlohmann::json state = f.State();
  EXPECT_EQ(state["template"], 1);
  EXPECT_EQ(state["nowStageLv"], 1);
  EXPECT_EQ(state["record"]["playedStageNo"], 1);
  EXPECT_EQ(state["screens"]["title"], false);
  EXPECT_EQ(state["screens"]["hud"], true);
  EXPECT_EQ(state["hudLevel"], "LEVEL 1");
  const auto names = f.EventNames();
  EXPECT_THAT(names, Contains("Start Stage001"));
  EXPECT_THAT(names, Contains("StageStart001"));
  EXPECT_THAT(names, Not(Contains("Int_Impression")));
}

TEST(GameFlow, AStageChosenFromTheListKeepsTheStoredLevelForCaptionEventsAndReplay) {
  GameFixture f(test::InstantServices(), FiveTemplates);
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // Changing the stored level after the start makes it differ from the chosen stage. The stage
  // then reports the choice, 2, while the caption and the events report the stored 7.
  f.score->StageLv = 7;
  RunTask(f, f.game->SelectStage(2));
  ASSERT_TRUE(f.RunUntil([&] { return f.game->CurrentTemplateNumber() == 2; }));
  ASSERT_TRUE(f.RunUntilPlaying());
  nlohmann::json state = f.State();
  EXPECT_EQ(state["nowStageLv"], 2);
  EXPECT_EQ(state["hudLevel"], "LEVEL 7");
  EXPECT_THAT(f.EventNames(), Contains("StageStart007"));

  // The replay goes by the stored level: (7 - 1) % 5 + 1 is template 2 again. The template number
  // alone cannot tell the old stage from the new one, so the wait also asks for a start in
  // progress.
  Stage(f).ReplayStage();
  ASSERT_TRUE(
      f.RunUntil([&] { return f.game->CurrentTemplateNumber() == 2 && f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  // Level 7 plays template 2 of 5 as well; the stage's own level is 7 now.
  EXPECT_EQ(f.State()["nowStageLv"], 7);
}

TEST(GameFlow, NextStageSendsTheProgressionStartTwiceForANewLevelAndReplayOnlyTheStageStart) {
  GameFixture f(test::InstantServices(), FiveTemplates);
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // NextStage raises the level from 4 to 5, which is above the highest level played, so level 5
  // counts as new and its progression start is sent twice. On the replay the record is already 5.
  f.score->StageLv = 4;
  f.score->PlayedStageLv = 4;
  Stage(f).NextStage(false);
  ASSERT_TRUE(f.RunUntil([&] { return f.game->CurrentTemplateNumber() == 5; }));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_EQ(Count(f.EventNames(), "Start Stage005"), 2u);
  EXPECT_EQ(f.score->PlayedStageLv, 5);

  // The event list keeps growing, so its length is noted here and the earlier names are cut off
  // below, leaving the replay's own events.
  const size_t before = f.EventNames().size();
  Stage(f).ReplayStage();
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  auto names = f.EventNames();
  names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(Count(names, "Start Stage005"), 0u);
  EXPECT_EQ(Count(names, "StageStart005"), 1u);
}

// An edited record is played as it stands: the largest level wraps onto a template, and every
// count that the flow raises stays at the largest int instead of turning negative.
TEST(GameFlow, ARecordAtTheLargestIntStaysThereAsItIsRaised) {
  constexpr int kMax = std::numeric_limits<int>::max();
  GameFixture f(test::InstantServices(), [](GameFixture& f) {
    // The cipher key is set before the values are written, since the store holds them encrypted.
    EncryptedPlayerPrefs::SetKey(build_keys::CipherKey());
    for (const char* key : {"stageNo", "playedStageNo", "intCnt", "rwdCnt"})
      EncryptedPlayerPrefs::SetInt(*f.store, key, kMax);
  });
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // Taking 1 off before the remainder maps levels 1 to n onto templates 1 to n. With five
  // templates the largest int would give 2147483646 % 5 + 1 = 2.
  EXPECT_EQ(f.game->CurrentTemplateNumber(), (kMax - 1) % f.game->TemplateCount() + 1);
  Stage(f).NextStage(false);
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  RunTask(f, f.game->DispRewardAds());
  ASSERT_TRUE(f.RunUntilPlaying());
  // If no ad had been shown, nothing would have tried to raise the interstitial count, and finding
  // it unchanged below would prove nothing.
  EXPECT_THAT(f.EventNames(), Contains("Int_Impression")) << "the replay's gate showed an ad";
  f.Step();
  for (const char* key : {"stageNo", "playedStageNo", "intCnt", "rwdCnt"})
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(*f.store, key), kMax) << key;
  EXPECT_EQ(f.State()["hudLevel"], "LEVEL 2147483647");
}

TEST(GameFlow, TheInterstitialGateFollowsTheRemoteStartLevel) {
  // An ad is due once the stored level reaches the start level: 3 against 5 shows none, 5 against
  // 5 shows one.
  const struct {
    const char* startLevel;
    int storedLevel;
    bool shown;
  } cases[] = {{"0", 1, true},
               {"5", 3, false},
               {"5", 5, true},
               // Only the low 32 bits are a level: 2^32 + 5 is 5, 2^32 is 0.
               {"4294967301", 3, false},
               {"4294967301", 5, true},
               {"4294967296", 1, true}};
  for (const auto& c : cases) {
    LocalServiceSettings settings = test::InstantServices();
    settings.remoteConfig.values = {{"show_ads_ab_test_showstagelv_available", c.startLevel}};
    GameFixture f(settings);
    ASSERT_TRUE(f.Ok()) << f.error;
    Start(f);
    EXPECT_EQ(f.score->InterstitialCount, 0) << "no interstitial before the first stage";
    f.score->StageLv = c.storedLevel;
    // A replay passes the gate without raising the level, so the level compared is the one set
    // just above.
    Stage(f).ReplayStage();
    ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
    ASSERT_TRUE(f.RunUntilPlaying());
    EXPECT_EQ(f.score->InterstitialCount, c.shown ? 1 : 0) << "start level " << c.startLevel;
    EXPECT_EQ(Count(f.EventNames(), "Int_Impression1"), c.shown ? 1u : 0u);
  }
}

TEST(GameFlow, ASkipFromTheFailPanelClearsAndMovesOnWithoutAnInterstitial) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // This skip is paid for with a rewarded ad: the reward count goes up by one, and the stage start
  // that follows adds no interstitial on top.
  RunTask(f, Stage(f).StageSkipInFail());
  ASSERT_TRUE(f.RunUntil([&] { return f.score->StageLv == 2; }));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_EQ(f.score->InterstitialCount, 0);
  EXPECT_EQ(f.score->RewardCount, 1);
  const auto names = f.EventNames();
  EXPECT_THAT(names, Contains("Complete Stage001"));
  EXPECT_THAT(names, Contains("StageClear001"));
  EXPECT_THAT(names, Contains("StageStart002"));
}

TEST(GameFlow, AFailPanelSkipWhoseAdHasBeenAskedForCarriesThroughWhenItsStageGoesAway) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  StageManager& stage = Stage(f);
  stage.StartTask(stage.StageSkipInFail(), "skip");
  // Waiting for the ad fixes the moment at which the stage is destroyed. The clear event and level
  // 2 then have to come from work that outlives the stage.
  ASSERT_TRUE(f.RunUntil([&] { return f.game->_sdkManager->IsShowReward(); }));
  f.scene->Destroy(stage.ObjectHandle());
  ASSERT_TRUE(f.RunUntil([&] { return f.score->StageLv == 2; }));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_THAT(f.EventNames(), Contains("StageClear001"));
  EXPECT_EQ(f.State()["nowStageLv"], 2);
}

TEST(GameFlow, AStageStartClosesAStageListThatIsOpen) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  RunTask(f, f.game->DisplayStageSelectList());
  ASSERT_EQ(f.State()["screens"]["stageList"], true);
  Stage(f).NextStage(false);
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_EQ(f.State()["screens"]["stageList"], false);
  EXPECT_EQ(f.State()["touchInput"], true);
}

TEST(GameFlow, ARewardedWaitCountsWithOrWithoutAReadyAd) {
  // Fill 1 means that an ad is ready, fill 0 that there is none. The count and the impression
  // event are expected either way.
  for (const double fill : {1.0, 0.0}) {
    LocalServiceSettings settings = test::InstantServices();
    settings.mediation.rewarded.fill = fill;
    GameFixture f(settings);
    ASSERT_TRUE(f.Ok()) << f.error;
    Start(f);
    RunTask(f, Stage(f).DisplayHintLine());
    f.Step();
    EXPECT_EQ(f.score->RewardCount, 1) << "fill " << fill;
    EXPECT_THAT(f.EventNames(), Contains("Rwd_Impression1"));
    // With no ad ready nothing is on screen and this returns at once. In both cases the player's
    // input has to be active again afterwards.
    ASSERT_TRUE(f.RunUntil([&] { return !f.services->Presenter().IsShowingFullscreen(); }));
    f.Step(2);
    EXPECT_TRUE(f.game->_systemInputController->IsActiveUpdate());
  }
}

TEST(GameFlow, AHudSkipShowsTheSuccessPanelAndKeepsPlaying) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  RunTask(f, Stage(f).StageSkip());
  ASSERT_TRUE(f.RunUntil([&] { return f.State()["screens"]["successPanel"] == true; }));
  // Unlike the skip from the fail panel, this one stays on the stage: the panel is up but the
  // status is still play, and no next stage has started.
  EXPECT_EQ(f.Status(), GameStatus::PlayInGame);
  EXPECT_EQ(f.State()["screens"]["hud"], false);
  EXPECT_THAT(f.EventNames(), Contains("StageClear001"));
}

TEST(GameFlow, TheResultZoomRunsAtFiveUnitsASecondAndShowsThePanel) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  Camera& camera = *Stage(f)._mainCamera;
  // One unit below the stage's largest size: at 5 a second that is 12 frames at 60 a second.
  const float largest = Stage(f)._stageSettingManager->ZoomCameraSizeMax();
  camera.SetOrthographicSize(largest - 1);
  const TaskHandle zoom = f.scene->Tasks().Start(Stage(f).ZoomCamera(false), {}, "zoom");
  int frames = 0;
  // The frame limit turns a zoom that never ends into a failed check instead of a hang.
  while (!zoom.IsDone() && frames < 100) {
    f.Step();
    ++frames;
  }
  EXPECT_GE(frames, 12);
  // Twelve steps of 5/60 add up to 1, but rounding can leave the sum just short of the largest
  // size, which costs a thirteenth frame.
  EXPECT_LE(frames, 13);
  EXPECT_GE(camera.OrthographicSize(), largest);
  EXPECT_EQ(f.State()["screens"]["failPanel"], true);

  // Already at the largest size: the panel at once, and a success still sends the clear.
  const TaskHandle again = f.scene->Tasks().Start(Stage(f).ZoomCamera(true), {}, "zoom");
  EXPECT_TRUE(again.IsDone());
  EXPECT_THAT(f.EventNames(), Contains("StageClear001"));
}

TEST(GameFlow, AStageTornDownInTheMiddleOfItsFailSequenceLeavesNothingBehind) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  f.Step(180);  // the title's pulse ends its last cycle
  const size_t rootsWhilePlaying = f.scene->Roots().size();
  const size_t tasksWhilePlaying = f.scene->Tasks().Count();
  // Six failures are enough to bring the stage to its fail result.
  for (int i = 0; i < 6; ++i) Stage(f).AddFailCount();
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::ResultFail));
  f.Step(3);  // inside the fail sequence's waits
  Stage(f).ReplayStage();
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  // Three more seconds give anything left over from the old stage's fail sequence time to show
  // itself. A stray object or task would change the counts, and a late step could open the fail
  // panel.
  f.Step(180);
  EXPECT_EQ(f.scene->Roots().size(), rootsWhilePlaying);
  EXPECT_EQ(f.scene->Tasks().Count(), tasksWhilePlaying);
  EXPECT_EQ(f.State()["screens"]["failPanel"], false);
}

TEST(GameFlow, ASecondStageStartWhileOneRunsIsIgnored) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  Stage(f).ReplayStage();
  Stage(f).ReplayStage();
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  f.Step(120);
  // One start comes from Start and one from the first replay. The 120 frames before this would let
  // a queued second replay show up as a third.
  EXPECT_EQ(Count(f.EventNames(), "StageStart001"), 2u);
  EXPECT_TRUE(f.capture.Contains("a stage is already starting"));
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

bool HasButton(const nlohmann::json& state, const std::string& name) {
  for (const nlohmann::json& b : state["buttons"])
    if (b["name"] == name) return true;
  return false;
}

TEST(GameFlow, TutorialLevelsHideTheHintButtonAndLaterLevelsShowIt) {
  for (const auto& [level, hintShown] : {std::pair{1, false}, {2, false}, {3, true}}) {
    // The level is overridden in the setup hook, before the first stage is chosen. The capture
    // makes a plain copy because a structured binding cannot be captured by name everywhere.
    GameFixture f(test::InstantServices(),
                  [level = level](GameFixture& g) { g.game->SetStartLevelOverride(level); });
    ASSERT_TRUE(f.Ok()) << f.error;
    Start(f);
    EXPECT_EQ(HasButton(f.State(), "HintButton"), hintShown) << "level " << level;
    if (!hintShown) continue;
    // A bought hint hides the button until the next stage.
    RunTask(f, Stage(f).DisplayHintLine());
    EXPECT_TRUE(f.RunUntil([&] { return !HasButton(f.State(), "HintButton"); }, 10));
    // Six seconds at 60 frames a second: the button must not return by itself while the stage goes
    // on.
    f.Step(360);
    EXPECT_FALSE(HasButton(f.State(), "HintButton"));
  }
}

TEST(GameFlow, ReleasingInTheGoalAfterAFailureClearsNothing) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // The stage has to have failed before the goal wait starts, so that the release arrives too late
  // to count.
  for (int i = 0; i < 6; ++i) Stage(f).AddFailCount();
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::ResultFail));
  // The hand is not held: a goal wait sees the release at once.
  RunTask(f, Stage(f).ReachingTheGoal());
  // More than three seconds, so a clear that came after a delay would be caught too.
  f.Step(200);
  EXPECT_EQ(f.Status(), GameStatus::ResultFail);
  EXPECT_EQ(f.State()["screens"]["successPanel"], false);
  EXPECT_EQ(f.State()["screens"]["failPanel"], true);
  EXPECT_THAT(f.EventNames(), Not(Contains("StageClear001")));
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

TEST(GameFlow, ASecondNextWhileTheFirstStartsRaisesTheLevelOnce) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  Stage(f).NextStage(false);
  // The second call comes while the first start is under way and must be refused before it touches
  // the level; otherwise the level would go from 1 to 3.
  Stage(f).NextStage(false);
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_EQ(f.score->StageLv, 2);
  EXPECT_EQ(f.State()["nowStageLv"], 2);
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

// Reads the tutorial state from the missing hint button. This holds only while the HUD is up and
// before a hint is taken, because a bought hint hides the button as well.
bool Tutorial(GameFixture& f) {
  return !HasButton(f.State(), "HintButton");
}

// Runs until a stage start that has begun by now has faded in.
void RunThroughTheStart(GameFixture& f) {
  // The old stage may still count as being played when this is called, so waiting for play alone
  // could return before the new start has begun.
  ASSERT_TRUE(f.RunUntil([&] { return f.game->IsStartingGame(); }));
  ASSERT_TRUE(f.RunUntilPlaying());
}

TEST(GameFlow, TheRemoteStageOrderChoosesTheTemplateAtEveryStageStart) {
  LocalServiceSettings settings = test::InstantServices();
  // The level picks a position in this list: level 1 takes the first entry, template 3, and level
  // 2 the second, template 1. Without the list they would be templates 1 and 2.
  settings.remoteConfig.values = {{"stage_select_ab_test_param", R"({"stagelist": [3, 1, 2]})"}};
  GameFixture f(settings, FiveTemplates);
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  EXPECT_EQ(f.game->CurrentTemplateNumber(), 3);
  Stage(f).NextStage(false);
  RunThroughTheStart(f);
  EXPECT_EQ(f.game->CurrentTemplateNumber(), 1);
  EXPECT_EQ(f.State()["nowStageLv"], 2);
}

TEST(GameFlow, AListChoiceIsATutorialByTheStoredLevelNotTheChosenOne) {
  // Levels 1 and 2 are tutorials, and each case puts the two numbers on opposite sides of that
  // limit. Stored 7 with stage 2 chosen is no tutorial; stored 2 with stage 4 chosen is one.
  const struct {
    int stored, chosen;
    bool tutorial;
  } cases[] = {{7, 2, false}, {2, 4, true}};
  for (const auto& c : cases) {
    GameFixture f(test::InstantServices(), FiveTemplates);
    ASSERT_TRUE(f.Ok()) << f.error;
    Start(f);
    f.score->StageLv = c.stored;
    RunTask(f, f.game->SelectStage(c.chosen));
    RunThroughTheStart(f);
    EXPECT_EQ(f.game->CurrentTemplateNumber(), c.chosen);
    EXPECT_EQ(Tutorial(f), c.tutorial) << "stored " << c.stored << ", chosen " << c.chosen;
  }
}

// Touch input is off while a stage is built, under the list and during a rewarded ad; the
// way back to the title hides the stage left under the list and hides the banner.
TEST(GameFlow, TouchInputTheStageAndTheBannerFollowTheScreens) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  HeadlessAdPresenter& ads = *f.services->Headless();
  ASSERT_TRUE(f.RunUntil([&] { return ads.IsBannerVisible(); }));

  Stage(f).ReplayStage();
  // A rebuild has two phases, first no stage at all and then a new one fading in. Each is waited
  // for separately so that touch input is checked in both.
  ASSERT_TRUE(f.RunUntil([&] { return !f.game->CurrentStage(); }));
  EXPECT_EQ(f.State()["touchInput"], false) << "while the stage is rebuilt";
  ASSERT_TRUE(f.RunUntil([&] { return f.game->CurrentStage().Get() != nullptr; }));
  EXPECT_EQ(f.State()["touchInput"], false) << "while the new stage fades in";
  ASSERT_TRUE(f.RunUntilPlaying());
  EXPECT_EQ(f.State()["touchInput"], true);

  RunTask(f, Stage(f).DisplayHintLine());
  ASSERT_TRUE(f.game->_sdkManager->IsShowReward());
  EXPECT_EQ(f.State()["touchInput"], false) << "during the rewarded ad";
  ASSERT_TRUE(f.RunUntil([&] { return f.State()["touchInput"] == true; }));

  RunTask(f, f.game->DisplayStageSelectList());
  EXPECT_EQ(f.State()["touchInput"], false) << "under the list";
  f.game->DisplayTitleFromStageList();
  ASSERT_TRUE(f.RunUntilStatus(GameStatus::Title));
  // The stage object still exists on the title, so it can be asked here; what is switched off is
  // its in-game part.
  EXPECT_FALSE(Stage(f)._inGameObject->ActiveSelf());
  EXPECT_TRUE(f.RunUntil([&] { return !ads.IsBannerVisible(); }, 2));
}

TEST(GameFlow, WithNoInterstitialReadyTheGateCountsNothing) {
  LocalServiceSettings settings = test::InstantServices();
  // A fill of 0 leaves the gate with no ad to show. Neither the plain impression event nor the
  // numbered one may then be sent.
  settings.mediation.interstitial.fill = 0;
  GameFixture f(settings);
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  Stage(f).ReplayStage();
  RunThroughTheStart(f);
  EXPECT_EQ(f.score->InterstitialCount, 0);
  EXPECT_THAT(f.EventNames(), Not(Contains("Int_Impression")));
  EXPECT_THAT(f.EventNames(), Not(Contains("Int_Impression1")));
}

TEST(GameFlow, EveryStageStartLetsTheStageReportItsFailureAgain) {
  GameFixture f;
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // One round would pass even if the report could be sent just once per game. The second shows
  // that a stage start makes it possible again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (int i = 0; i < 6; ++i) Stage(f).AddFailCount();
    ASSERT_TRUE(f.RunUntilStatus(GameStatus::ResultFail));
    f.Step(5);
    Stage(f).ReplayStage();
    RunThroughTheStart(f);
  }
  // Six failures in a round still make one report, so two rounds give exactly two of each event.
  EXPECT_EQ(Count(f.EventNames(), "StageFail001"), 2u);
  EXPECT_EQ(Count(f.EventNames(), "Fail Stage001"), 2u);
}

TEST(GameFlow, AfterTheTestStageTheLevelChoosesTheTemplate) {
  GameFixture f(test::InstantServices(), [](GameFixture& g) {
    FiveTemplates(g);
    g.game->_testStage = g.scene->Instantiate(g.game->_stages.front());
  });
  ASSERT_TRUE(f.Ok()) << f.error;
  // This copy of the reference is kept because it turns false once the object is destroyed, which
  // is what the check after the next start looks at.
  const ObjectRef testStage = f.game->_testStage;
  Start(f);
  EXPECT_EQ(f.State()["template"], "test");
  Stage(f).NextStage(false);
  RunThroughTheStart(f);
  EXPECT_FALSE(testStage) << "the next start destroys the test stage";
  // The test stage stood in for level 1, so the next start is level 2 and takes template 2, not
  // the first template.
  EXPECT_EQ(f.State()["template"], 2);
  Stage(f).NextStage(false);
  RunThroughTheStart(f);
  EXPECT_EQ(f.State()["template"], 3);
}

TEST(GameFlow, TheDebugJumpStartsTheLevelThroughTheFlow) {
  GameFixture f(test::InstantServices(), FiveTemplates);
  ASSERT_TRUE(f.Ok()) << f.error;
  Start(f);
  // Unlike a choice from the stage list, the jump also changes the stored level, so the template,
  // the caption, the record and the events agree on 4.
  Stage(f).DebugGotoStage(4);
  RunThroughTheStart(f);
  const nlohmann::json state = f.State();
  EXPECT_EQ(state["template"], 4);
  EXPECT_EQ(state["nowStageLv"], 4);
  EXPECT_EQ(state["hudLevel"], "LEVEL 4");
  EXPECT_EQ(f.score->StageLv, 4);
  EXPECT_THAT(f.EventNames(), Contains("StageStart004"));
}

}  // namespace
}  // namespace rw::game
