/*
 * Runs coroutine tasks in a real scene, stepped at 1/60 second, and checks on which frame they
 * resume, how results and errors pass up a chain of awaits, and that cancelled chains free their
 * coroutine frames. Start runs a task at once up to its first unfinished wait, and each loop step
 * then resumes what is due. The small coroutines report through references to the test's locals,
 * which the test reads between steps. Tasks are cut short by a destroyed object's token, by
 * KillAll or by the end of the scene.
 */
#include "platform/tasks/task.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "platform/frame/frame_loop.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene.hpp"
#include "platform/tasks/delayed_calls.hpp"

namespace rw {
namespace {

using ::testing::ElementsAre;
constexpr float kTaskFrame = 1.0f / 60;

struct Fixture : ::testing::Test {
  Scene scene;
  // Bound to the scene, so it must stay declared after it.
  FrameLoop loop{scene};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(kTaskFrame);
  }
  uint64_t Frame() const { return scene.Clock().frameCount; }
};

using Tasks = Fixture;

// The coroutine keeps references, not copies, so the counter and the scene must still exist
// whenever it resumes.
Task<> WaitMs(int ms, uint64_t& endedAt, const Scene& scene) {
  co_await Delay(ms);
  endedAt = scene.Clock().frameCount;
}

TEST_F(Tasks, ThousandMillisecondsAtSixtyFpsEndOnTheFrameThatReachesOneSecond) {
  uint64_t endedAt = 0;
  scene.Tasks().Start(WaitMs(1000, endedAt, scene));
  // 59 frames come to about 0.983 seconds, just short of the delay. The next one reaches 1.0.
  Frames(59);
  EXPECT_EQ(endedAt, 0u);
  Frames(1);
  EXPECT_EQ(endedAt, 60u);
  // The time is a sum of rounded steps, hence the tolerance.
  EXPECT_NEAR(scene.Time(), 1.0, 1e-6);
}

Task<> CountFrames(std::vector<uint64_t>& seen, const Scene& scene) {
  seen.push_back(scene.Clock().frameCount);
  co_await NextFrame();
  seen.push_back(scene.Clock().frameCount);
  co_await NextFrame(3);
  seen.push_back(scene.Clock().frameCount);
  // A wait of zero frames does not suspend, so the last two entries are equal: 0, then 0 + 1 = 1,
  // then 1 + 3 = 4, and 4 again.
  co_await NextFrame(0);
  seen.push_back(scene.Clock().frameCount);
}

TEST_F(Tasks, FrameWaitsResumeOnTheRightFrames) {
  std::vector<uint64_t> seen;
  scene.Tasks().Start(CountFrames(seen, scene));  // starts now, before the first frame
  Frames(5);
  EXPECT_THAT(seen, ElementsAre(0u, 1u, 4u, 4u));
}

Task<> Until(int& tests, const bool& flag, bool& done) {
  co_await WaitUntil([&] {
    ++tests;
    return flag;
  });
  done = true;
}

TEST_F(Tasks, PredicateIsTestedOncePerFrame) {
  int tests = 0;
  bool flag = false, done = false;
  scene.Tasks().Start(Until(tests, flag, done));
  EXPECT_EQ(tests, 1);  // tested at once when awaited
  Frames(10);
  // One test at the start plus one in each of the 10 frames.
  EXPECT_EQ(tests, 11);
  flag = true;
  // Setting the flag resumes nothing by itself. The next frame has to test it.
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(tests, 12);
  Frames(3);
  // A finished wait no longer calls its predicate.
  EXPECT_EQ(tests, 12);
}

Task<> While(const bool& flag, bool& done) {
  co_await WaitWhile([&] { return flag; });
  done = true;
}

TEST_F(Tasks, WaitWhileEndsAtOnceWhenAlreadyFalse) {
  bool flag = false, done = false;
  scene.Tasks().Start(While(flag, done));
  EXPECT_TRUE(done);
}

Task<> UntilOrTimeout(const int& frameOfTruth, double seconds, const Scene& scene,
                      std::optional<bool>& held, uint64_t& endedAt) {
  auto ready = [&] { return scene.Clock().frameCount >= static_cast<uint64_t>(frameOfTruth); };
  // held stays empty until the wait ends, which lets the test tell a wait still running from one
  // that timed out with false.
  held = co_await WaitUntil(ready, Timeout{seconds});
  endedAt = scene.Clock().frameCount;
}

// A timed wait ends on the first frame its predicate holds, or on the frame whose game time
// reaches the timeout (a second is 60 frames), and says which.
TEST_F(Tasks, ATimedWaitEndsWhenItsPredicateHoldsOrItsTimeIsUp) {
  struct Case {
    int frameOfTruth;
    double seconds;
    bool held;
    uint64_t endedAt;
  };
  // In order: true from the start, so no frame passes; true halfway; timed out at frame 60; both
  // on frame 60, where the predicate wins; and a zero timeout, which ends at once as not held.
  for (const Case& c : {Case{0, 1, true, 0}, Case{30, 1, true, 30}, Case{90, 1, false, 60},
                        Case{60, 1, true, 60}, Case{5, 0, false, 0}}) {
    // A new scene starts at frame 0, so the expected frames are absolute.
    Scene fresh;
    FrameLoop frames{fresh};
    std::optional<bool> held;
    uint64_t endedAt = 0;
    fresh.Tasks().Start(UntilOrTimeout(c.frameOfTruth, c.seconds, fresh, held, endedAt));
    // The limit of 120 frames, two seconds, stops a wait that never ends.
    for (int i = 0; i < 120 && !held; ++i) frames.Step(kTaskFrame);
    ASSERT_TRUE(held.has_value()) << c.frameOfTruth;
    EXPECT_EQ(*held, c.held) << c.frameOfTruth << " " << c.seconds;
    EXPECT_EQ(endedAt, c.endedAt) << c.frameOfTruth << " " << c.seconds;
  }
}

// Counts how many of its frames are alive, to prove destruction frees them.
struct Tracker {
  explicit Tracker(int& live) : live(live) { ++live; }
  ~Tracker() { --live; }
  int& live;
};

// Waits 500 ms, about 30 frames, so the tests that step 5 frames and then cancel always catch it
// suspended here.
Task<> Inner(int& live, int& after) {
  Tracker t(live);
  co_await Delay(500);
  ++after;
}

// With Inner suspended, both trackers are alive and live is 2 per chain. Cancelling has to free
// the inner and the outer coroutine.
Task<> Outer(int& live, int& after) {
  Tracker t(live);
  co_await Inner(live, after);
  ++after;
  co_await NextFrame();
  ++after;
}

TEST_F(Tasks, TaskTiedToADestroyedObjectRunsNoFurtherCodeAndFreesItsFrames) {
  int live = 0, after = 0;
  ObjectRef owner = scene.CreateObject("owner");
  TaskHandle handle = scene.Tasks().Start(Outer(live, after), owner->GetDestroyToken());
  EXPECT_EQ(live, 2);
  Frames(5);
  scene.Destroy(owner);
  // Runs well past the 30th frame, when Inner would have resumed and raised after.
  Frames(60);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(handle.IsDone());
  EXPECT_TRUE(handle.Cancelled());
  EXPECT_EQ(scene.Tasks().Count(), 0u);
}

class Starter : public ComponentOf<Starter> {
 public:
  static constexpr std::string_view kTypeName = "Starter";
};

// A component's task is tied to its own object, also when its parent goes first.
TEST_F(Tasks, AComponentsTaskEndsWithItsObject) {
  for (bool destroyParent : {false, true}) {
    SCOPED_TRACE(destroyParent ? "parent destroyed" : "object destroyed");
    int live = 0, after = 0;
    ObjectRef parent = scene.CreateObject("parent");
    ObjectRef owner = scene.CreateObject("owner", parent);
    // No token is passed: StartTask itself ties the task to the component's object.
    TaskHandle handle = owner->AddComponent<Starter>().StartTask(Outer(live, after), "Outer");
    Frames(5);
    EXPECT_EQ(live, 2);
    scene.Destroy(destroyParent ? parent : owner);
    Frames(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(handle.Cancelled());
    // Cleans up for the next round. When the parent was destroyed, the child went with it.
    if (!destroyParent) scene.Destroy(parent);
  }
}

TEST_F(Tasks, TaskStartedWithAFiredTokenNeverRuns) {
  int live = 0, after = 0;
  ObjectRef owner = scene.CreateObject("owner");
  DestroyToken token = owner->GetDestroyToken();
  scene.Destroy(owner);
  // The token fired before the start, so the body is never entered and no Tracker is built.
  scene.Tasks().Start(Outer(live, after), token);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(after, 0);
}

Task<> WaitWithOwnToken(DestroyToken token, int& after) {
  // The token belongs to the wait, not to the task. Once it fires, the whole task ends instead of
  // going on after the wait.
  co_await NextFrame(1, token);
  ++after;
  co_await NextFrame(1, token);
  ++after;
}

TEST_F(Tasks, AWaitsOwnTokenEndsTheTask) {
  int after = 0;
  ObjectRef owner = scene.CreateObject("owner");
  scene.Tasks().Start(WaitWithOwnToken(owner->GetDestroyToken(), after));
  Frames(1);
  scene.Destroy(owner);
  Frames(3);
  // The first wait ended on frame 1. The second was pending when the owner went, so its increment
  // never runs.
  EXPECT_EQ(after, 1);
}

Task<int> Answer() {
  co_await NextFrame();
  co_return 42;
}

Task<> UseAnswer(int& out) {
  out = co_await Answer();
}

Task<> Throws() {
  // Suspends first, so the error is raised while the loop resumes the task and not inside Start.
  co_await NextFrame();
  throw std::runtime_error("rope snapped");
}

Task<> CatchesChild(std::string& caught) {
  try {
    // The child's exception is thrown again at this co_await, where an ordinary catch can take it.
    co_await Throws();
  } catch (const std::exception& e) {
    caught = e.what();
  }
}

TEST_F(Tasks, AwaitedTasksReturnValuesAndErrors) {
  int out = 0;
  std::string caught;
  scene.Tasks().Start(UseAnswer(out));
  scene.Tasks().Start(CatchesChild(caught));
  Frames(2);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(caught, "rope snapped");
}

TEST_F(Tasks, AnErrorEndsTheTaskAndIsLogged) {
  log::Capture capture;
  // The empty second argument ties the task to no object. The name is what the log line quotes.
  TaskHandle handle = scene.Tasks().Start(Throws(), {}, "Snap");
  Frames(2);
  EXPECT_TRUE(handle.Failed());
  EXPECT_THAT(capture.Errors(), ElementsAre("task 'Snap' ended by an error: rope snapped"));
}

Task<> WaitForOther(TaskHandle other, bool& done) {
  co_await WaitFor(other);
  done = true;
}

TEST_F(Tasks, ATaskCanAwaitAnotherStartedTask) {
  uint64_t endedAt = 0;
  bool done = false;
  TaskHandle first = scene.Tasks().Start(WaitMs(100, endedAt, scene));
  scene.Tasks().Start(WaitForOther(first, done));
  // 100 ms takes 6 frames. The check at 7 leaves the waiting task one more frame to notice that
  // the first has ended.
  Frames(5);
  EXPECT_FALSE(done);
  Frames(2);
  EXPECT_TRUE(done);
}

Task<> AddNextFrame(int& sum, int value) {
  co_await NextFrame();
  sum += value;
}

TEST_F(Tasks, ChainsStartedAfterOthersEndedReuseTheirPartsAndLeaveHeldHandlesAlone) {
  log::Capture capture;
  TaskHandle failed = scene.Tasks().Start(Throws(), {}, "Snap");
  uint64_t endedAt = 0;
  // 20 ms is over on the second frame, so the task is done before the waves start.
  TaskHandle finished = scene.Tasks().Start(WaitMs(20, endedAt, scene));
  Frames(3);
  ASSERT_TRUE(failed.Failed());
  ASSERT_TRUE(finished.IsDone());

  // Waves of chains of two frame sizes, each wave started after the last one ended.
  int sum = 0;
  uint64_t ignored = 0;
  for (int wave = 0; wave < 5; ++wave) {
    for (int i = 1; i <= 10; ++i) {
      scene.Tasks().Start(AddNextFrame(sum, i));
      scene.Tasks().Start(WaitMs(1, ignored, scene));
    }
    Frames(2);
  }
  // Each wave adds 1 + 2 + ... + 10 = 55.
  EXPECT_EQ(sum, 5 * 55);
  TaskHandle running = scene.Tasks().Start(WaitMs(1000, endedAt, scene));
  Frames(1);
  EXPECT_FALSE(running.IsDone());
  // The handles from before the waves must still report how their own tasks ended, not the state
  // of a later chain.
  EXPECT_TRUE(failed.IsDone());
  EXPECT_TRUE(failed.Failed());
  EXPECT_TRUE(finished.IsDone());
  EXPECT_FALSE(finished.Failed());
  EXPECT_FALSE(finished.Cancelled());
  EXPECT_EQ(scene.Tasks().Count(), 1u);
}

TEST_F(Tasks, KillAllEndsEverythingAndFreesFrames) {
  int live = 0, after = 0;
  for (int i = 0; i < 10; ++i) scene.Tasks().Start(Outer(live, after));
  // Ten chains of two coroutines each.
  EXPECT_EQ(live, 20);
  scene.Tasks().KillAll();
  // The frames are freed inside KillAll, before any further step.
  EXPECT_EQ(live, 0);
  Frames(40);
  EXPECT_EQ(after, 0);
}

TEST_F(Tasks, DestroyingTheSceneFreesSuspendedTasks) {
  // Declared outside the scene's scope, because the trackers still write to it while the scene is
  // destroyed.
  int live = 0, after = 0;
  {
    Scene local;
    local.Tasks().Start(Outer(live, after));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

TEST_F(Tasks, DelayedCallsFromAnotherThreadRunOnTheMainThreadAfterTheirDelay) {
  std::vector<std::thread::id> ranOn;
  std::thread poster([&] {
    scene.Delayed().Post(0.5, "reload", [&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  // Joining first guarantees that the request is queued before the first frame runs.
  poster.join();
  Frames(30);  // the delay counts from the first frame that sees the request
  EXPECT_TRUE(ranOn.empty());
  // Frame 1 takes up the request and half a second is 30 frames, so the call is due on frame 31.
  Frames(1);
  ASSERT_EQ(ranOn.size(), 1u);
  EXPECT_EQ(ranOn[0], std::this_thread::get_id());
  Frames(60);
  EXPECT_EQ(ranOn.size(), 1u);
}

TEST_F(Tasks, DelayedCallOfADestroyedOwnerIsDropped) {
  int calls = 0;
  ObjectRef owner = scene.CreateObject("owner");
  scene.Delayed().Post(
      0, "call", [&] { ++calls; }, owner);
  // Even a zero delay waits for a frame, which leaves time to destroy the owner before the call.
  scene.Destroy(owner);
  Frames(2);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

Task<> WaitForOtherUntilCancelled(TaskHandle other) {
  co_await WaitFor(other);
}

TEST_F(Tasks, CancellingAWaitOnAnotherTaskFreesItOnce) {
  uint64_t endedAt = 0;
  ObjectRef owner = scene.CreateObject("owner");
  TaskHandle first = scene.Tasks().Start(WaitMs(10000, endedAt, scene));
  scene.Tasks().Start(WaitForOtherUntilCancelled(first), owner->GetDestroyToken());
  Frames(2);
  scene.Destroy(owner);
  Frames(2);
  // The 10-second task is the one left. The cancelled waiter is gone and has not taken the task it
  // waited on with it.
  EXPECT_EQ(scene.Tasks().Count(), 1u);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

Task<> WaitOnSharedCapture(std::shared_ptr<int> token) {
  auto positive = [token] { return *token > 0; };
  co_await WaitUntil(positive);
}

TEST_F(Tasks, CancellingAWaitWhosePredicateOwnsStateFreesItOnce) {
  auto shared = std::make_shared<int>(0);
  ObjectRef owner = scene.CreateObject("owner");
  scene.Tasks().Start(WaitOnSharedCapture(shared), owner->GetDestroyToken());
  Frames(1);
  // A wait that made its own copy of the predicate would bring this to 4.
  EXPECT_EQ(shared.use_count(), 3);  // ours, the coroutine's parameter, the predicate's copy
  scene.Destroy(owner);
  Frames(1);
  // Back to the test's own pointer: both copies in the coroutine were released, where a leak would
  // leave the count higher.
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace rw
