// The browser build's service "thread": the page is served without cross-origin isolation to
// phones on the local network (plain http is not a secure context, so no shared memory and no
// web threads), so the services' work runs on the main thread when the frame hands it the
// clock. Order and due times are those of the threaded form; only the thread is gone.
#include <algorithm>
#include <exception>

#include "platform/log/log.hpp"
#include "platform/services/local/service_thread.hpp"

namespace rw {

ServiceThread::ServiceThread(std::string name, const ServiceClock& clock)
    : name_(std::move(name)), clock_(clock) {}

ServiceThread::~ServiceThread() = default;

void ServiceThread::PostAfter(double delaySeconds, std::function<void()> work) {
  Item item{clock_.Now() + std::max(0.0, delaySeconds), nextSequence_++, std::move(work)};
  auto at = std::upper_bound(queue_.begin(), queue_.end(), item, [](const Item& a, const Item& b) {
    return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
  });
  queue_.insert(at, std::move(item));
}

void ServiceThread::Wake() {
  if (!lockstep_) DrainDue();
}

bool ServiceThread::HasDueLocked() const {
  return !queue_.empty() && queue_.front().due <= clock_.Now();
}

void ServiceThread::SetLockstep(bool lockstep) {
  lockstep_ = lockstep;
}

bool ServiceThread::DrainDue() {
  // Work may post more work; what is due by now runs in the same pass, as on a thread.
  const uint64_t before = finished_;
  while (!stop_ && HasDueLocked() && !running_) {
    std::function<void()> work = std::move(queue_.front().work);
    queue_.erase(queue_.begin());
    running_ = true;
    try {
      work();
    } catch (const std::exception& e) {
      log::Error("services: " + name_ + ": " + e.what());
    }
    running_ = false;
    ++finished_;
  }
  return finished_ != before;
}

void ServiceThread::Run() {}

}  // namespace rw
