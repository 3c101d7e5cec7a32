/*
 * Checks which events SdkManager sends to the analytics, progression and attribution services, and
 * how it names them. Most tests call a sending method directly, without the start-up, and read
 * back the events file, where the service field tells the three streams apart. The attribution and
 * progression start tests go through the app lifecycle or the start-up instead, because those
 * trigger the calls.
 */
#include <gtest/gtest.h>

#include "game/services/services_fixture.hpp"

namespace rw::game {
namespace {

using test::InstantServices;
using test::ServicesFixture;
using Names = std::vector<std::string>;

TEST(SdkManagerEvents, LevelTextHasAtLeastThreeDigits) {
  ServicesFixture f;
  // Padding is a minimum width and never cuts: 7 becomes 007, 42 becomes 042 and 1000 keeps its
  // four digits.
  for (int level : {7, 42, 1000}) {
    f.sdk->SendEventStageStart(level);
    f.sdk->ProgressionStartStage(level);
    f.sdk->ProgressionCompleteStage(level);
  }
  EXPECT_EQ(f.EventNames("events"), (Names{"StageStart007", "StageStart042", "StageStart1000"}));
  // Start and completion share a name, so each level appears twice; the status compared below
  // tells them apart.
  EXPECT_EQ(f.EventNames("progression"),
            (Names{"Stage007", "Stage007", "Stage042", "Stage042", "Stage1000", "Stage1000"}));
  std::vector<std::string> statuses;
  for (auto& e : f.Events())
    if (e["service"] == "progression") statuses.push_back(e["status"]);
  EXPECT_EQ(statuses, (Names{"Start", "Complete", "Start", "Complete", "Start", "Complete"}));
}

TEST(SdkManagerEvents, AdRequestCountsArePlainDecimal) {
  ServicesFixture f;
  f.sdk->SendEventShowAds(5);
  f.sdk->SendEventShowAds(12);
  f.sdk->SendEventShowRewardAds(2);
  f.sdk->SendEventShowRewardAds(12);
  // Each interstitial count sends a bare event and a numbered one, while a rewarded count sends
  // the numbered one alone. The numbers are not padded as levels are: 5 stays 5, not 005.
  EXPECT_EQ(f.EventNames("events"),
            (Names{"Int_Impression", "Int_Impression5", "Int_Impression", "Int_Impression12",
                   "Rwd_Impression2", "Rwd_Impression12"}));
}

TEST(SdkManagerEvents, ClearSendsBothEventsEveryTime) {
  ServicesFixture f;
  f.sdk->SendEventStageClear(7);
  f.sdk->SendEventStageClear(7);
  // Two calls give four events: unlike a failure, a clear is not held back when it repeats.
  EXPECT_EQ(f.EventNames("events"),
            (Names{"StageClear", "StageClear007", "StageClear", "StageClear007"}));
  for (auto& e : f.Events()) EXPECT_TRUE(e["parameters"].empty());
}

TEST(SdkManagerEvents, FailIsReportedOncePerStageAttempt) {
  ServicesFixture f;
  for (int i = 0; i < 2; ++i) {
    // The two calls must not share one flag, or the first would silence the second. After the
    // clear the order is swapped, so neither order may block the other.
    f.sdk->ProgressionStageFail(3);
    f.sdk->SendEventStageFail(3);
  }
  EXPECT_EQ(f.EventNames("events"), Names{"StageFail003"});
  EXPECT_EQ(f.EventNames("progression"), Names{"Stage003"});
  // Opens a new attempt for both kinds of failure event; without it, the failures of stage 4 would
  // be held back too.
  f.sdk->ClearFlagForStage();
  f.sdk->SendEventStageFail(4);
  f.sdk->SendEventStageFail(4);
  f.sdk->ProgressionStageFail(4);
  EXPECT_EQ(f.EventNames("events"), (Names{"StageFail003", "StageFail004"}));
  EXPECT_EQ(f.EventNames("progression"), (Names{"Stage003", "Stage004"}));
}

TEST(SdkManagerEvents, AdImpressionCarriesSevenOrderedParameters) {
  ServicesFixture f;
  AdInfo info{"unit0001", "REWARDED", "SomeNetwork", "", 0.0123456789};
  f.sdk->TrackAdRevenue(info);
  auto events = f.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "ad_impression");
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"name":"ad_platform","type":"string","value":"AppLovin"},
    {"name":"ad_source","type":"string","value":"SomeNetwork"},
    {"name":"ad_unit_name","type":"string","value":"unit0001"},
    {"name":"ad_placement","type":"string","value":""},
    {"name":"ad_format","type":"string","value":"REWARDED"},
    {"name":"value","type":"double","value":0.0123456789},
    {"name":"currency","type":"string","value":"USD"}])");
  // JSON arrays compare in order, so this fixes the sequence as well as the content. The empty
  // placement must still be sent, and the small revenue must come back unrounded.
  EXPECT_EQ(events[0]["parameters"], expected);
}

TEST(SdkManagerEvents, EveryReturnToTheForegroundConnectsAttribution) {
  ServicesFixture f;
  for (int i = 0; i < 10; ++i) {
    f.lifecycle.SetForeground(false);
    f.lifecycle.SetForeground(true);
  }
  EXPECT_EQ(f.EventNames("attribution"), Names(10, "connect"));
  EXPECT_EQ(f.services->Attribution().Connects(), 10);
}

TEST(SdkManagerEvents, ProgressionServiceStartsAtOnceOffIos) {
  ServicesFixture f;
  f.StartInitialize();
  // No frame has run yet: off iOS the service is started before the task first suspends.
  EXPECT_EQ(f.services->Progression().Initializations(), 1);
  EXPECT_EQ(f.EventNames("attribution"), Names{"connect"});
}

TEST(SdkManagerEvents, OnIosEachTrackingAnswerStartsTheProgressionService) {
  for (TrackingAnswer answer : {TrackingAnswer::NotDetermined, TrackingAnswer::Restricted,
                                TrackingAnswer::Denied, TrackingAnswer::Authorized}) {
    auto settings = InstantServices();
    settings.platform = DevicePlatform::IOS;
    settings.trackingAnswer = answer;
    ServicesFixture f(settings);
    f.StartInitialize();
    // On iOS the start waits for the tracking answer, which comes with the next frame. A refusal
    // starts the service just as consent does.
    EXPECT_EQ(f.services->Progression().Initializations(), 0);
    f.Step(1);
    EXPECT_EQ(f.services->Progression().Initializations(), 1) << static_cast<int>(answer);
  }
}

TEST(SdkManagerEvents, EventsAreStampedWithGameTime) {
  ServicesFixture f;
  // Moves the clock off zero first, so that a stamp left at 0 would fail.
  f.StepSeconds(1);
  f.sdk->SendEventStageStart(1);
  auto events = f.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0]["time"].get<double>(), f.scene.Time(), 1e-6);
}

}  // namespace
}  // namespace rw::game
