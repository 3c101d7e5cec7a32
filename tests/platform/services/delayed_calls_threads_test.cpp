#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/tasks/delayed_calls.hpp"

namespace rw {
namespace {

// The ad service's handlers post the delayed reload from their own thread; every call runs
// once, on the thread that drains, after its delay.
TEST(DelayedCallsThreads, PostsFromOtherThreadsRunOnceOnTheDrainingThread) {
  DelayedCalls calls;
  const auto main = std::this_thread::get_id();
  std::atomic<int> ran{0};
  std::atomic<int> offMain{0};
  std::atomic<bool> posting{true};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        calls.Post(0.05 * (i % 3), "LoadInterstitial", [&] {
          ++ran;
          if (std::this_thread::get_id() != main) ++offMain;
        });
    });
  double now = 0;
  std::thread stopper([&] {
    for (auto& p : posters) p.join();
    posting = false;
  });
  while (posting || calls.PendingCount() > 0) {
    now += 1.0 / 60;
    calls.RunDue(now);
  }
  stopper.join();
  EXPECT_EQ(ran.load(), 2000);
  EXPECT_EQ(offMain.load(), 0);
}

}  // namespace
}  // namespace rw
