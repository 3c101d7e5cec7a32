/*
 * Exercises the local remote configuration service: where a value comes from, how text becomes a
 * number, and how fetches succeed, fail, are throttled or are answered from the cache. A fetch
 * brings values in, and they take effect after Activate. The rig holds the worker in lockstep, so
 * a task returned by the service stays open until Settle drains the worker. Expiry and throttling
 * follow the service clock, which the tests set by hand.
 */
#include "platform/services/local/local_remote_config.hpp"

#include <gtest/gtest.h>

namespace rw {
namespace {

// A remote configuration service with its worker in lockstep, driven by hand.
struct RemoteConfigRig {
  explicit RemoteConfigRig(LocalRemoteConfigSettings s = {}) : config(Instant(s), worker, clock) {
    // From here on the worker runs work inside a drain alone, so a test can look at the state
    // between asking and settling.
    worker.SetLockstep(true);
  }
  static LocalRemoteConfigSettings Instant(LocalRemoteConfigSettings s) {
    // Zero latency makes a fetch due at the current clock time, so Settle can finish it without
    // moving the clock; the caller's other settings are kept.
    s.fetchLatency = 0;
    return s;
  }
  template <class T>
  ServiceTask<T> Settle(ServiceTask<T> task) {
    // Draining goes on until a pass finds nothing due, which also covers work posted by the work
    // just run. A task that waits for a later clock time would come back unfinished.
    while (worker.DrainDue()) {
    }
    return task;
  }
  // The worker and the service both use the clock, and the service uses the worker, so they are
  // declared in that order and destroyed in reverse.
  ServiceClock clock;
  ServiceThread worker{"worker", clock};
  LocalRemoteConfig config;
};

TEST(LocalRemoteConfig, ValuesComeFromActivatedThenDefaultsThenStatic) {
  LocalRemoteConfigSettings s;
  s.values = {{"a", "5"}};
  RemoteConfigRig rig(s);
  // The settings hold "5" for this key, but nothing has been fetched, so the answer is the static
  // fallback, which reads as 0.
  EXPECT_EQ(rig.config.GetValue("a").source, ValueSource::Static);
  EXPECT_EQ(rig.config.GetValue("a").LongValue(), 0);
  rig.Settle(rig.config.SetDefaults({{"a", int32_t{1}}, {"b", std::string("x")}}));
  EXPECT_EQ(rig.config.GetValue("a").LongValue(), 1);
  EXPECT_EQ(rig.config.GetValue("b").StringValue(), "x");
  rig.Settle(rig.config.Fetch(std::chrono::seconds(0)));
  EXPECT_EQ(rig.config.GetValue("a").LongValue(), 1);  // fetched, not yet active
  // Activate reports whether it made newly fetched values current: true here, and false when it is
  // repeated below without another fetch.
  EXPECT_TRUE(rig.Settle(rig.config.Activate()).Result());
  EXPECT_EQ(rig.config.GetValue("a").LongValue(), 5);
  EXPECT_EQ(rig.config.GetValue("a").source, ValueSource::Remote);
  // The server has no "b", so activating its values leaves the default for that key in force.
  EXPECT_EQ(rig.config.GetValue("b").source, ValueSource::Default);
  EXPECT_FALSE(rig.Settle(rig.config.Activate()).Result());  // nothing new
}

TEST(LocalRemoteConfig, LongValueReadsWhole64BitNumbersOnly) {
  // The text must be a decimal integer from its first character to its last and fit 64 bits.
  // 9223372036854775807 is the largest that does, and one more gives 0. So 0 can mean either a
  // real zero or text that is not such a number.
  const std::pair<const char*, int64_t> cases[] = {{"0", 0},
                                                   {"42", 42},
                                                   {"-7", -7},
                                                   {"3000000000", 3000000000LL},
                                                   {"9223372036854775807", INT64_MAX},
                                                   {"9223372036854775808", 0},
                                                   {"1.5", 0},
                                                   {"", 0},
                                                   {"12a", 0},
                                                   {" 1", 0}};
  for (auto [text, expected] : cases)
    EXPECT_EQ((ConfigValue{text, ValueSource::Remote}.LongValue()), expected) << text;
}

TEST(LocalRemoteConfig, FetchOutcomesSetTheTaskAndTheInfo) {
  struct Case {
    FetchOutcome outcome;
    ServiceTaskState state;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  // In the Pending row the task succeeds although the status stays Pending, so a finished task
  // alone does not prove that the fetch succeeded.
  const Case cases[] = {
      {FetchOutcome::Success, ServiceTaskState::Succeeded, LastFetchStatus::Success,
       FetchFailureReason::Invalid},
      {FetchOutcome::Error, ServiceTaskState::Faulted, LastFetchStatus::Failure,
       FetchFailureReason::Error},
      {FetchOutcome::Canceled, ServiceTaskState::Canceled, LastFetchStatus::Failure,
       FetchFailureReason::Invalid},
      {FetchOutcome::Pending, ServiceTaskState::Succeeded, LastFetchStatus::Pending,
       FetchFailureReason::Invalid},
  };
  for (const Case& c : cases) {
    LocalRemoteConfigSettings s;
    s.fetchOutcome = c.outcome;
    RemoteConfigRig rig(s);
    // Settle gets a copy of this task, yet the original shows the outcome afterwards, because
    // copies share one state.
    auto fetch = rig.config.Fetch(std::chrono::seconds(0));
    EXPECT_EQ(rig.config.Info().lastFetchStatus, LastFetchStatus::Pending);
    rig.Settle(fetch);
    EXPECT_EQ(fetch.State(), c.state);
    EXPECT_EQ(rig.config.Info().lastFetchStatus, c.status);
    // The reason has a meaning for failures alone, so the Invalid in the Success and Pending rows
    // is not compared.
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(rig.config.Info().lastFetchFailureReason, c.reason);
    }
  }
}

TEST(LocalRemoteConfig, ThrottlesPastTheLimitUntilTheWindowMoves) {
  LocalRemoteConfigSettings s;
  s.throttleLimit = 2;
  s.throttleWindow = 100;
  RemoteConfigRig rig(s);
  // The end of the throttling is reported in system time while the service clock is moved by hand,
  // so a system time from the start is needed to compare with.
  const auto before = std::chrono::system_clock::now();
  EXPECT_TRUE(rig.Settle(rig.config.Fetch(std::chrono::seconds(0))).Succeeded());
  rig.clock.Set(10);
  EXPECT_TRUE(rig.Settle(rig.config.Fetch(std::chrono::seconds(0))).Succeeded());
  rig.clock.Set(20);
  // The fetches at 0 and 10 use up the limit of 2 within 100 seconds, so this third one at 20 is
  // refused.
  EXPECT_TRUE(rig.Settle(rig.config.Fetch(std::chrono::seconds(0))).IsFaulted());
  const FetchInfo info = rig.config.Info();
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
  // The first fetch leaves the window 80 seconds from now.
  const double reopensIn = std::chrono::duration<double>(info.throttledEndTime - before).count();
  // The fetch at 0 leaves the window at 100, and 100 - 20 = 80; the tolerance of 2 covers the real
  // time the test has taken.
  EXPECT_NEAR(reopensIn, 80, 2);
  rig.clock.Set(100);
  EXPECT_TRUE(rig.Settle(rig.config.Fetch(std::chrono::seconds(0))).Succeeded());
  // Four fetches were asked for and three reached the server: a throttled one is not counted.
  EXPECT_EQ(rig.config.ServerFetches(), 3);
}

TEST(LocalRemoteConfig, CachedValuesAnswerWithinTheExpiration) {
  RemoteConfigRig rig;
  rig.Settle(rig.config.Fetch(std::chrono::seconds(0)));
  rig.clock.Set(30);
  // The values are 30 seconds old and may be up to 60, so this fetch is answered without the
  // server.
  rig.Settle(rig.config.Fetch(std::chrono::seconds(60)));
  EXPECT_EQ(rig.config.ServerFetches(), 1);
  rig.Settle(rig.config.Fetch(std::chrono::seconds(0)));  // zero: always anew
  EXPECT_EQ(rig.config.ServerFetches(), 2);
}

}  // namespace
}  // namespace rw
