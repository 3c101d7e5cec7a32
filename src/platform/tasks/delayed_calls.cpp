/*
 * Queues calls under a lock, then runs the due ones in posting order with the lock released, so a
 * call may itself Post; that new call waits for the next RunDue.
 */
#include "platform/tasks/delayed_calls.hpp"

#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {

void DelayedCalls::Post(double delaySeconds, std::string name, std::function<void()> call,
                        ObjectRef owner) {
  std::lock_guard lock(mutex_);
  incoming_.push_back({delaySeconds, 0, std::move(name), std::move(call), owner});
}

size_t DelayedCalls::PendingCount() {
  std::lock_guard lock(mutex_);
  return incoming_.size() + pending_.size();
}

void DelayedCalls::RunDue(double now) {
  {
    std::lock_guard lock(mutex_);
    for (Call& call : incoming_) {
      // A zero delay gives due == now, so the call runs in this same pass.
      call.due = now + call.delay;
      pending_.push_back(std::move(call));
    }
    incoming_.clear();
  }
  if (pending_.empty()) return;
  ready_.clear();
  // Waiting calls go to the front, due ones to the back, each group in order. At now = 2.0, a call
  // due at 2.0000005 already runs.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Call& c) { return c.due > now + 1e-6; });
  std::move(split, pending_.end(), std::back_inserter(ready_));
  pending_.erase(split, pending_.end());
  for (Call& call : ready_) {
    if (call.owner.IsAssigned() && !call.owner) continue;
    try {
      call.call();
    } catch (const std::exception& e) {
      log::Error("delayed call '" + call.name + "' failed: " + e.what());
    }
  }
  ready_.clear();
}

}  // namespace rw
