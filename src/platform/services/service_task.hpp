#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace rw {

// Where the continuations of a service's requests run: a worker thread of that service.
class TaskExecutor {
 public:
  virtual ~TaskExecutor() = default;
  // Any thread; `work` runs later on the executor's own thread.
  virtual void Post(std::function<void()> work) = 0;
};

enum class ServiceTaskState { Pending, Succeeded, Faulted, Canceled };

template <class T>
class ServiceTaskSource;

// The pending result of a service request. Copies share one result. Continuations attached
// with ContinueWith run on the service's executor, never on the caller's thread.
template <class T>
class ServiceTask {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

 public:
  ServiceTask() = default;

  bool Valid() const { return static_cast<bool>(state_); }
  // Any thread; true once the task has succeeded, faulted or been cancelled.
  bool IsCompleted() const { return state_ && state_->completed.load(std::memory_order_acquire); }
  ServiceTaskState State() const {
    if (!IsCompleted()) return ServiceTaskState::Pending;
    return state_->state;
  }
  bool IsFaulted() const { return State() == ServiceTaskState::Faulted; }
  bool IsCanceled() const { return State() == ServiceTaskState::Canceled; }
  bool Succeeded() const { return State() == ServiceTaskState::Succeeded; }
  // The failure's message (faulted tasks only).
  std::string Error() const { return IsCompleted() ? state_->error : std::string(); }
  // The value of a succeeded task; throws for any other state.
  const Stored& Result() const {
    if (!Succeeded()) throw std::logic_error("service task has no result: " + Error());
    return *state_->value;
  }

  // Runs `fn(*this)` on the executor once this task has completed. The returned task
  // completes when `fn` has returned, and faults with its message when `fn` throws.
  template <class Fn>
  ServiceTask<void> ContinueWith(Fn fn) const;

 private:
  friend class ServiceTaskSource<T>;
  struct Shared {
    std::mutex mutex;
    std::atomic<bool> completed{false};
    ServiceTaskState state = ServiceTaskState::Pending;
    std::optional<Stored> value;
    std::string error;
    std::vector<std::function<void()>> continuations;  // guarded by mutex
    TaskExecutor* executor = nullptr;
  };
  explicit ServiceTask(std::shared_ptr<Shared> state) : state_(std::move(state)) {}
  std::shared_ptr<Shared> state_;
};

// The service's side of a task: completes it once; later completions are ignored. When the
// last copy goes away with the task still pending (a service shut down mid-request), the task
// ends cancelled and its continuations are dropped unrun.
template <class T>
class ServiceTaskSource {
  using Stored = typename ServiceTask<T>::Stored;
  using Shared = typename ServiceTask<T>::Shared;

 public:
  explicit ServiceTaskSource(TaskExecutor& executor)
      : guard_(std::make_shared<Guard>(std::make_shared<Shared>())) {
    guard_->state->executor = &executor;
  }
  ServiceTask<T> Task() const { return ServiceTask<T>(guard_->state); }

  void SetResult(Stored value = {}) {
    Complete(ServiceTaskState::Succeeded, [&](Shared& s) { s.value.emplace(std::move(value)); });
  }
  void SetError(std::string message) {
    Complete(ServiceTaskState::Faulted, [&](Shared& s) { s.error = std::move(message); });
  }
  void SetCanceled() {
    Complete(ServiceTaskState::Canceled, [](Shared&) {});
  }

 private:
  struct Guard {
    explicit Guard(std::shared_ptr<Shared> s) : state(std::move(s)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      std::vector<std::function<void()>> dropped;  // destroyed outside the lock
      std::lock_guard lock(state->mutex);
      if (state->completed.load(std::memory_order_relaxed)) return;
      state->state = ServiceTaskState::Canceled;
      state->completed.store(true, std::memory_order_release);
      dropped.swap(state->continuations);
    }
    std::shared_ptr<Shared> state;
  };

  template <class Fill>
  void Complete(ServiceTaskState state, Fill fill) {
    Shared& s = *guard_->state;
    std::vector<std::function<void()>> continuations;
    {
      std::lock_guard lock(s.mutex);
      if (s.completed.load(std::memory_order_relaxed)) return;
      fill(s);
      s.state = state;
      s.completed.store(true, std::memory_order_release);
      continuations.swap(s.continuations);
    }
    for (auto& c : continuations) s.executor->Post(std::move(c));
  }
  std::shared_ptr<Guard> guard_;
};

template <class T>
template <class Fn>
ServiceTask<void> ServiceTask<T>::ContinueWith(Fn fn) const {
  if (!state_) throw std::logic_error("ContinueWith on an empty service task");
  ServiceTaskSource<void> next(*state_->executor);
  auto run = [self = *this, fn = std::move(fn), next]() mutable {
    try {
      fn(self);
      next.SetResult();
    } catch (const std::exception& e) {
      next.SetError(e.what());
    } catch (...) {
      next.SetError("unknown error");
    }
  };
  bool post = false;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->completed.load(std::memory_order_relaxed))
      post = true;
    else
      state_->continuations.push_back(run);
  }
  if (post) state_->executor->Post(std::move(run));
  return next.Task();
}

}  // namespace rw
