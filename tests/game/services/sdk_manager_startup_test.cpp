/*
 * Runs the start-up of SdkManager against the local services: a dependency check and the mediation
 * start, then the remote configuration fetch, then a poll that ends when all is ready or after ten
 * seconds. Initialize is a scene task, so it advances only while a test steps frames.
 * IsInitialized means that this wait is over, not that it succeeded; tests tell the two apart by
 * the timeout line and the readiness line. Other tests cover the getters that read fetched values,
 * a second caller, a scene without services and loading from a scene file.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/registry.hpp"
#include "game/services/services_fixture.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/named_case.hpp"

namespace rw::game {
namespace {

using test::InstantServices;
using test::ServicesFixture;

constexpr const char* kTimeoutLine = "SdkManager: the services were not ready within 10 seconds";

TEST(SdkManagerStartup, CompletesAtTheFirstPollWhenEverythingIsReady) {
  log::Capture capture;
  ServicesFixture f;
  f.StartInitialize();
  // Frame 1 answers the dependency check and the mediation start; frame 2 the fetch, after
  // which the first readiness poll passes.
  f.Step(1);
  // Checked between the two frames to show that the start-up does not finish before the fetch has
  // been answered.
  EXPECT_FALSE(f.sdk->IsInitialized());
  f.Step(1);
  EXPECT_TRUE(f.sdk->IsInitialized());
  EXPECT_TRUE(f.initialize.IsDone());
  EXPECT_TRUE(f.sdk->IsMediationInitialized());
  EXPECT_TRUE(capture.Errors().empty());
  // The readiness line is written on a timeout, so a good start must not contain it.
  EXPECT_FALSE(capture.Contains("readiness"));
  EXPECT_EQ(capture.Count("Fetch completed successfully!"), 1u);
  EXPECT_EQ(capture.Count("Remote data loaded and ready (last fetch time "), 1u);
  // The formats were registered and their first loads answered.
  EXPECT_TRUE(capture.Contains("Interstitial loaded"));
  EXPECT_TRUE(capture.Contains("Rewarded ad loaded"));
  EXPECT_TRUE(capture.Contains("Banner ad loaded"));
}

TEST(SdkManagerStartup, NeverReadyMediationTimesOutAfterTenSecondsOfFrameTime) {
  log::Capture capture;
  auto settings = InstantServices();
  settings.mediation.neverReady = true;
  ServicesFixture f(settings);
  f.StartInitialize();
  // Stops a little before the limit to prove that the wait is not cut short.
  f.StepSeconds(9.9);
  EXPECT_FALSE(f.sdk->IsInitialized());
  EXPECT_FALSE(capture.Contains(kTimeoutLine));
  ASSERT_TRUE(f.RunUntil([&] { return f.sdk->IsInitialized(); }, 1));
  // The wait began when the fetch had finished, two frames in.
  EXPECT_NEAR(f.scene.Time(), 10 + 2 * ServicesFixture::kStep, 1.5 * ServicesFixture::kStep);
  EXPECT_EQ(capture.Errors(), std::vector<std::string>{kTimeoutLine});
  EXPECT_EQ(capture.Count("SdkManager readiness: mediation flag False, mediation service False, "
                          "remote configuration True"),
            1u);
  f.Step(10);
  // The timeout lets the game go on for good: the manager stays initialized, and only the ads
  // remain unavailable.
  EXPECT_TRUE(f.sdk->IsInitialized());
  EXPECT_FALSE(f.sdk->IsInterstitialReady());
}

TEST(SdkManagerStartup, UnavailableDependenciesLeaveTheDefaultsUnstored) {
  log::Capture capture;
  auto settings = InstantServices();
  // A failed dependency check means that the remote configuration never becomes ready, so this
  // start lasts the full ten seconds although mediation is up. The fixture's Initialize allows 15,
  // enough to reach the timeout.
  settings.remoteConfig.dependencyStatus = DependencyStatus::UnavailableMissing;
  ServicesFixture f(settings);
  f.Initialize();
  ASSERT_TRUE(f.sdk->IsInitialized());
  // The exact list also fixes the order: the cause is reported first, the timeout it leads to
  // after it.
  EXPECT_EQ(capture.Errors(),
            (std::vector<std::string>{
                "Could not resolve all service dependencies: UnavailableMissing", kTimeoutLine}));
  EXPECT_EQ(capture.Count("SdkManager readiness: mediation flag True, mediation service True, "
                          "remote configuration False"),
            1u);
  // The service answers with its static values: no default was ever stored.
  EXPECT_EQ(f.services->RemoteConfig().GetValue("stage_select_ab_test_param").source,
            ValueSource::Static);
  EXPECT_EQ(f.sdk->GetStageSelectConfigStringValue(), "");
  EXPECT_EQ(f.sdk->GetShowAdsStartStageLvLongValue(), 0);
}

// One way for a fetch to end and the log lines it must leave. The first initializer of each case
// fills the NamedCase base. The lines are compared as prefixes, since some real ones go on with a
// time.
struct FetchCase : rw::test::NamedCase {
  FetchOutcome outcome;
  int throttleLimit;
  std::vector<std::string> lines;  // the fetch lines, in order
};

class SdkManagerFetch : public testing::TestWithParam<FetchCase> {};

TEST_P(SdkManagerFetch, ReportsTheOutcome) {
  const FetchCase& c = GetParam();
  log::Capture capture;
  auto settings = InstantServices();
  settings.remoteConfig.fetchOutcome = c.outcome;
  settings.remoteConfig.throttleLimit = c.throttleLimit;
  ServicesFixture f(settings);
  f.Initialize();
  ASSERT_TRUE(f.sdk->IsInitialized());
  std::vector<std::string> lines;
  for (auto& text : capture.Texts())
    if (text.starts_with("Fetch") || text.starts_with("Remote data") || text.starts_with("Latest"))
      lines.push_back(text);
  // Must stop the test on a mismatch, as the loop below indexes both vectors. It also rejects any
  // additional fetch line.
  ASSERT_EQ(lines.size(), c.lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
  // The defaults were stored all the same, so the start-up did not time out.
  EXPECT_FALSE(capture.Contains(kTimeoutLine));
}

// Two cases are less obvious. Pending still logs the completion of the call, and the status line
// after it tells that the fetch itself is not finished. Throttled asks for Success, but a limit of
// 0 refuses the very first fetch, so it ends as an error; the limit of 5 lets the single fetch of
// the other cases through.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SdkManagerFetch,
    testing::Values(FetchCase{"Success",
                              FetchOutcome::Success,
                              5,
                              {"Fetch completed successfully!",
                               "Remote data loaded and ready (last fetch time "}},
                    FetchCase{"Error",
                              FetchOutcome::Error,
                              5,
                              {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
                    FetchCase{"Canceled", FetchOutcome::Canceled, 5, {"Fetch canceled."}},
                    FetchCase{
                        "Pending",
                        FetchOutcome::Pending,
                        5,
                        {"Fetch completed successfully!", "Latest Fetch call still pending."}},
                    FetchCase{"Throttled",
                              FetchOutcome::Success,
                              0,
                              {"Fetch encountered an error.", "Fetch throttled until "}}),
    rw::test::CaseName());

TEST(SdkManagerStartup, GettersReadTheActivatedServerValues) {
  auto settings = InstantServices();
  // Server values are text and the getters convert them. 3000000000 is above the 32-bit maximum of
  // 2147483647, so it comes back whole only through a 64-bit path.
  settings.remoteConfig.values = {{"show_ads_ab_test_showstagelv_available", "5"},
                                  {"stage_select_ab_test_param", R"({"stagelist":[3,1,2]})"},
                                  {"interstitial_start_day_ab_test_param", "6"},
                                  {"playtime_ab_test_param", "3000000000"}};
  ServicesFixture f(settings);
  // Before the start-up nothing is stored: the service's static values.
  EXPECT_EQ(f.sdk->GetShowAdsStartStageLvLongValue(), 0);
  f.Initialize();
  // One frame more than the start-up needs, so that the activated values are in place before they
  // are read.
  f.Step(1);
  EXPECT_EQ(f.sdk->GetShowAdsStartStageLvLongValue(), 5);
  EXPECT_EQ(f.sdk->GetStageSelectConfigStringValue(), R"({"stagelist":[3,1,2]})");
  EXPECT_EQ(f.sdk->GetInterstitialStartDayLongValue(), 6);
  EXPECT_EQ(f.sdk->GetPlayTimeLongValue(), 3000000000LL);
  EXPECT_EQ(f.sdk->GetShowAdsTimeConfigLongValue(), 0);  // not on the server: the default
  // The start value is inclusive: with 6 from the server, level 5 is refused and level 6 is
  // allowed.
  EXPECT_FALSE(f.sdk->CanStartMaxInterstitial(5));
  EXPECT_TRUE(f.sdk->CanStartMaxInterstitial(6));
}

TEST(SdkManagerStartup, InterstitialStartDayGate) {
  struct Case {
    const char* serverValue;  // nullptr: the default
    int stageLv;
    bool expected;
  };
  // The default lets even level 0 through. The last row guards the width of the comparison:
  // 3000000000 cut to 32 bits would be -1294967296, and INT_MAX would wrongly pass the gate.
  const Case cases[] = {
      {nullptr, 5, true},
      {nullptr, 0, true},
      {"6", 5, false},
      {"6", 6, true},
      {"3000000000", INT_MAX, false},
  };
  for (const Case& c : cases) {
    // Each case needs services of its own, because the server values are handed over when the
    // fixture is built.
    auto settings = InstantServices();
    if (c.serverValue)
      settings.remoteConfig.values = {{"interstitial_start_day_ab_test_param", c.serverValue}};
    ServicesFixture f(settings);
    f.Initialize();
    f.Step(1);
    EXPECT_EQ(f.sdk->CanStartMaxInterstitial(c.stageLv), c.expected)
        << (c.serverValue ? c.serverValue : "default") << " at level " << c.stageLv;
  }
}

TEST(SdkManagerStartup, SecondCallerWaitsForTheFirstStartUp) {
  log::Capture capture;
  ServicesFixture f;
  f.StartInitialize();
  // Starts while the first call is still waiting, which is the case where a careless second call
  // would repeat the work.
  TaskHandle second = f.scene.Tasks().Start(f.sdk->Initialize());
  // The start-up takes two frames; the third gives the second caller time to notice that it is
  // over. One fetch and one attribution event prove that nothing ran twice.
  f.Step(3);
  EXPECT_TRUE(second.IsDone());
  EXPECT_EQ(capture.Count("Fetch completed successfully!"), 1u);
  EXPECT_EQ(f.EventNames("attribution").size(), 1u);
}

TEST(SdkManagerStartup, WithoutServicesTheGameStillStarts) {
  log::Capture capture;
  // A bare scene in place of the fixture: no services and no app lifecycle are registered when the
  // component is added, which logs one error and goes on.
  Scene scene;
  FrameLoop loop(scene);
  auto object = scene.CreateObject("SdkManager");
  auto& sdk = object->AddComponent<SdkManager>();
  EXPECT_EQ(capture.Errors().size(), 1u);
  TaskHandle init = scene.Tasks().Start(sdk.Initialize());
  // 700 frames are about 11.7 seconds, more than the ten-second limit, so a start that ends by
  // timeout fits. The bound keeps a start that never ends from hanging the test.
  for (int i = 0; i < 700 && !sdk.IsInitialized(); ++i) loop.Step(1.0f / 60);
  EXPECT_TRUE(sdk.IsInitialized());
  sdk.StartMaxInterstitial();
  sdk.StartMaxReward();
  // Without services the show calls must not raise their flags: no notification would ever lower
  // them again, and a caller waiting for the ad to close would wait forever.
  EXPECT_FALSE(sdk.IsShowInterstitial());
  EXPECT_FALSE(sdk.IsShowReward());
  EXPECT_EQ(sdk.GetStageSelectConfigStringValue(), "");
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

TEST(SdkManagerStartup, LoadsFromTheMainSceneWithItsSwitch) {
  ComponentRegistry registry;
  // The loader finds component types by name in the registry, so they have to be registered before
  // the text is loaded.
  RegisterGameComponents(registry);
  test::ServicesFixture f;
  SceneLoader loader(f.scene, registry);
  auto result = loader.LoadText(
      R"({"name":"Services","components":[{"type":"SdkManager","isAdsOn":false}]})", "main.json");
  ASSERT_TRUE(result.Ok()) << result.error;
  // The fixture's scene already holds an SdkManager of its own with ads on, so the loaded one is
  // taken from the result's root and not from f.sdk. The switch being off can then only come from
  // the scene text.
  auto* sdk = result.Root()->GetComponent<SdkManager>();
  ASSERT_NE(sdk, nullptr);
  EXPECT_FALSE(sdk->IsAdsOn());
}

}  // namespace
}  // namespace rw::game
