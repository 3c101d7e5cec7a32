#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/service_task.hpp"

namespace rw {

// The local services' clock: the game time, advanced by the main thread once per frame, so
// that service delays replay the same in every headless run.
class ServiceClock {
 public:
  double Now() const { return now_.load(std::memory_order_acquire); }
  void Set(double now) { now_.store(now, std::memory_order_release); }

 private:
  std::atomic<double> now_{0};
};

// A thread of a local service: runs posted work in due order once the service clock reaches
// its due time. Post from any thread.
class ServiceThread : public TaskExecutor {
 public:
  ServiceThread(std::string name, const ServiceClock& clock);
  ~ServiceThread() override;
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  void Post(std::function<void()> work) override { PostAfter(0, std::move(work)); }
  void PostAfter(double delaySeconds, std::function<void()> work);
  // The clock has moved: due work may run now.
  void Wake();
  // Lockstep: work runs only inside DrainDue, so that what a frame sees of the service does
  // not depend on how fast the thread is. Off (the default): work runs as soon as it is due.
  void SetLockstep(bool lockstep);
  // Blocks until no work that is due is queued or running (work posted meanwhile included);
  // true when any ran. Lets a frame see every notification due by its start.
  bool DrainDue();
  bool IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  const std::string& Name() const { return name_; }

 private:
  struct Item {
    double due;
    uint64_t sequence;
    std::function<void()> work;
  };
  void Run();
  bool HasDueLocked() const;
  bool MayRunLocked() const { return !lockstep_ || draining_; }

  std::string name_;
  const ServiceClock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Item> queue_;  // sorted by (due, sequence); guarded by mutex_
  uint64_t nextSequence_ = 0;
  uint64_t finished_ = 0;  // pieces of work run so far
  bool running_ = false;
  bool lockstep_ = false;
  bool draining_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace rw
