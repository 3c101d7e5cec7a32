#include "platform/services/local/service_thread.hpp"

#include <algorithm>
#include <exception>

#include "platform/log/log.hpp"

namespace rw {

ServiceThread::ServiceThread(std::string name, const ServiceClock& clock)
    : name_(std::move(name)), clock_(clock), thread_([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  thread_.join();
  // Work still queued is dropped with the queue; the requests it would answer end cancelled.
}

void ServiceThread::PostAfter(double delaySeconds, std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    Item item{clock_.Now() + std::max(0.0, delaySeconds), nextSequence_++, std::move(work)};
    auto at =
        std::upper_bound(queue_.begin(), queue_.end(), item, [](const Item& a, const Item& b) {
          return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
        });
    queue_.insert(at, std::move(item));
  }
  wake_.notify_all();
}

void ServiceThread::Wake() {
  // Taking the lock orders the clock's new value before the thread's next test. The thread
  // is woken only for work it may run now: a wake-up per frame costs more than the frame.
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    due = MayRunLocked() && HasDueLocked();
  }
  if (due) wake_.notify_all();
}

bool ServiceThread::HasDueLocked() const {
  return !queue_.empty() && queue_.front().due <= clock_.Now();
}

void ServiceThread::SetLockstep(bool lockstep) {
  {
    std::lock_guard lock(mutex_);
    lockstep_ = lockstep;
  }
  wake_.notify_all();
}

bool ServiceThread::DrainDue() {
  std::unique_lock lock(mutex_);
  // Nothing due and nothing running: the thread has nothing to do, so it is left asleep.
  if (!running_ && !HasDueLocked()) return false;
  const uint64_t before = finished_;
  draining_ = true;
  wake_.notify_all();
  idle_.wait(lock, [this] { return stop_ || (!running_ && !HasDueLocked()); });
  draining_ = false;
  return finished_ != before;
}

void ServiceThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (MayRunLocked() && HasDueLocked()); });
    if (stop_) break;
    std::function<void()> work = std::move(queue_.front().work);
    queue_.erase(queue_.begin());
    running_ = true;
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      log::Error("services: " + name_ + ": " + e.what());
    }
    work = nullptr;  // its captures go before the thread reports idle
    lock.lock();
    running_ = false;
    ++finished_;
    idle_.notify_all();
  }
}

}  // namespace rw
