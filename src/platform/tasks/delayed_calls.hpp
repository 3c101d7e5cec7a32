#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene/handle.hpp"

namespace rw {

// The host's delayed call: run an operation once, a number of seconds of game time from
// now, on the main thread. Post may be called from any thread; the delay counts from the
// frame in which the main thread first sees the request.
class DelayedCalls {
 public:
  // `owner`, when set, must still exist when the call is due, or the call is dropped.
  void Post(double delaySeconds, std::string name, std::function<void()> call,
            ObjectRef owner = {});
  // Main thread, once per frame: runs every call that is due at `now`.
  void RunDue(double now);
  size_t PendingCount();

 private:
  struct Call {
    double delay = 0;
    double due = 0;
    std::string name;
    std::function<void()> call;
    ObjectRef owner;
  };
  std::mutex mutex_;
  std::vector<Call> incoming_;  // guarded by mutex_
  std::vector<Call> pending_;   // main thread only
  std::vector<Call> ready_;     // main thread only, reused
};

}  // namespace rw
