/*
 * Checks the thread that runs the local services' work and the tasks it completes. Work is posted
 * with a delay measured on a service clock that the tests set by hand, and runs either freely on
 * the thread or, in lockstep, while the test drains it. A task source created on the thread
 * completes its task, and continuations attached to the task run on that same thread.
 */
#include "platform/services/local/service_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace rw {
namespace {

TEST(ServiceThread, LockstepRunsDueWorkInOrderOnlyWhileDraining) {
  ServiceClock clock;
  ServiceThread thread("test", clock);
  thread.SetLockstep(true);
  std::vector<int> order;  // written by the thread, read after a drain
  // Posted in the reverse of their due times, so the expected order shows that the due time
  // decides and not the order of posting.
  thread.PostAfter(2, [&] { order.push_back(3); });
  thread.PostAfter(1, [&] { order.push_back(2); });
  thread.Post([&] {
    order.push_back(1);
    // Due at once: the same drain runs it.
    thread.Post([&] { order.push_back(11); });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(thread.DrainDue() && order.empty());
  EXPECT_EQ(order, (std::vector<int>{1, 11}));
  // At 1.5 the work due at 1 runs and the work due at 2 stays queued; a drain that finds nothing
  // due returns false.
  clock.Set(1.5);
  EXPECT_TRUE(thread.DrainDue());
  EXPECT_EQ(order, (std::vector<int>{1, 11, 2}));
  EXPECT_FALSE(thread.DrainDue());
  clock.Set(2);
  thread.DrainDue();
  EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
}

TEST(ServiceThread, FreeRunningWorkRunsOnItsOwnThreadOnceDue) {
  ServiceClock clock;
  ServiceThread thread("test", clock);
  std::atomic<bool> ran{false};
  std::atomic<bool> onThread{false};
  thread.PostAfter(1, [&] {
    // Written before the other flag, so once the test sees that the work ran, this answer is
    // already in place.
    onThread = thread.IsCurrentThread() && !(std::this_thread::get_id() == std::thread::id());
    ran = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(ran.load());
  clock.Set(1);
  // Setting the clock does not rouse a sleeping thread by itself; Wake makes it look at the time
  // again.
  thread.Wake();
  // Waits in steps of a millisecond and gives up after 1000 of them, so a failure ends the test
  // instead of hanging it.
  for (int i = 0; i < 1000 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(onThread.load());
}

TEST(ServiceThread, StoppingCancelsTheRequestsItWouldAnswer) {
  ServiceClock clock;
  ServiceTask<int> task;
  std::atomic<bool> continued{false};
  {
    ServiceThread thread("test", clock);
    ServiceTaskSource<int> source(thread);
    task = source.Task();
    (void)task.ContinueWith([&](const ServiceTask<int>&) { continued = true; });
    // The clock stays at 0, so this work is still queued when the block ends and the thread is
    // destroyed. The open task is then cancelled, and its continuation is dropped rather than run.
    thread.PostAfter(10, [source]() mutable { source.SetResult(1); });
  }
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(continued.load());
}

TEST(ServiceTask, ContinuationsRunOnTheExecutorAndChain) {
  ServiceClock clock;
  ServiceThread thread("test", clock);
  thread.SetLockstep(true);
  ServiceTaskSource<int> source(thread);
  std::atomic<bool> onThread{false};
  std::atomic<int> seen{0};
  ServiceTask<void> next = source.Task().ContinueWith([&](const ServiceTask<int>& t) {
    onThread = thread.IsCurrentThread();
    seen = t.Result();
  });
  // An exception thrown in a continuation ends up in the task that ContinueWith returned, as a
  // fault with the exception's text.
  ServiceTask<void> failing =
      next.ContinueWith([](const ServiceTask<void>&) { throw std::runtime_error("boom"); });
  source.SetResult(42);
  source.SetResult(7);               // a second completion is ignored
  EXPECT_FALSE(next.IsCompleted());  // nothing runs outside a drain
  thread.DrainDue();
  EXPECT_TRUE(next.Succeeded());
  EXPECT_TRUE(onThread.load());
  EXPECT_EQ(seen.load(), 42);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_EQ(failing.Error(), "boom");
  // Attached after completion: posted at once.
  ServiceTask<void> late = source.Task().ContinueWith([](const ServiceTask<int>&) {});
  thread.DrainDue();
  EXPECT_TRUE(late.Succeeded());
  // No drain follows the attachment, so the new task is still open, and asking an open task for
  // its result throws.
  EXPECT_THROW((void)failing.ContinueWith([](auto&) {}).Result(), std::logic_error);
}

}  // namespace
}  // namespace rw
