#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/handle.hpp"
#include "platform/tasks/task_detail.hpp"

namespace rw {

// A frame task: a lazily started coroutine, resumed by the scheduler on the main thread.
// Move-only; destroying it destroys the coroutine, so no more of its body runs. Await it
// from another task (`co_await Child();`) or hand it to TaskScheduler::Start.
template <class T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    detail::Handover await_suspend(std::coroutine_handle<P> parent) noexcept {
      child.promise().root = parent.promise().root;
      child.promise().continuation = parent;
      return detail::HandOverTo(child);
    }
    T await_resume() {
      if (!child) throw std::runtime_error("awaited an empty task");
      if (child.promise().exception) std::rethrow_exception(child.promise().exception);
      if constexpr (!std::is_void_v<T>) return std::move(*child.promise().value);
    }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline Task<void> detail::Promise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<Promise>::from_promise(*this));
}

// Read-only view of a started task: done, failed (ended by an error) or cancelled (ended by
// its destroy token or by the scheduler).
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<const detail::TaskStatus> status)
      : status_(std::move(status)) {}
  bool IsDone() const { return !status_ || status_->done; }
  bool Failed() const { return status_ && status_->failed; }
  bool Cancelled() const { return status_ && status_->cancelled; }

 private:
  std::shared_ptr<const detail::TaskStatus> status_;
};

// Runs the frame tasks of one scene: each suspended chain is tested once per frame, in the
// order the chains were started, and resumed when its wait is over.
class TaskScheduler {
 public:
  explicit TaskScheduler(Scene& scene) : scene_(scene) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Fire-and-forget: runs the task now up to its first wait. With a token, the task ends
  // (running no further code of its body) once that token's object is destroyed.
  template <class T>
  TaskHandle Start(Task<T> task, DestroyToken token = {}, std::string name = {}) {
    auto handle = task.Release();
    if (!handle) return TaskHandle();
    return StartRoot(handle, handle.promise(), token, std::move(name));
  }

  // Resumes every chain whose wait is over; called once per frame by the frame loop.
  void ResumeFrame();
  // Ends every running task without running more of its body.
  void KillAll();
  size_t Count() const { return roots_.size(); }
  Scene& GetScene() const { return scene_; }

 private:
  friend struct detail::PromiseBase;
  TaskHandle StartRoot(std::coroutine_handle<> top, detail::PromiseBase& promise,
                       DestroyToken token, std::string name);
  void Finish(detail::TaskRoot& root, detail::PromiseBase& promise) noexcept;
  std::unique_ptr<detail::TaskRoot> TakeRoot();
  bool WaitOver(const detail::Wait& wait) const;
  void Cancel(detail::TaskRoot& root);
  void Compact();

  Scene& scene_;
  std::vector<std::unique_ptr<detail::TaskRoot>> roots_;
  // Roots of ended chains, kept for the next ones.
  std::vector<std::unique_ptr<detail::TaskRoot>> spareRoots_;
  bool running_ = false;
  bool dirty_ = false;
};

// ---- awaitables ----------------------------------------------------------------------------

// Resumes in the next frame (or N frames later).
struct NextFrame : detail::WaitAwaiter<NextFrame> {
  explicit NextFrame(uint64_t frames = 1, DestroyToken token = {}) : frames(frames), token(token) {}
  bool await_ready() const noexcept { return frames == 0; }
  detail::Wait MakeWait(const detail::TaskRoot& root) const {
    detail::Wait w;
    w.kind = detail::Wait::Kind::Frame;
    w.frame = detail::FrameCountOf(root) + frames;
    w.token = token;
    return w;
  }
  uint64_t frames;
  DestroyToken token;
};

// Resumes on the first frame whose game time has reached now + the delay.
struct Delay : detail::WaitAwaiter<Delay> {
  explicit Delay(int milliseconds, DestroyToken token = {})
      : seconds(milliseconds / 1000.0), token(token) {}
  static Delay Seconds(double s, DestroyToken token = {}) {
    Delay d(0, token);
    d.seconds = s;
    return d;
  }
  bool await_ready() const noexcept { return seconds <= 0; }
  detail::Wait MakeWait(const detail::TaskRoot& root) const {
    detail::Wait w;
    w.kind = detail::Wait::Kind::Time;
    w.time = detail::TimeOf(root) + seconds;
    w.token = token;
    return w;
  }
  double seconds;
  DestroyToken token;
};

// Resume when pred() is true (WaitUntil) or false (WaitWhile); tested at once, then once per
// frame. A predicate that owns state must be named before the co_await (see
// detail::MakePredicateWait).
template <class Pred>
auto WaitUntil(Pred&& pred, DestroyToken token = {}) {
  return detail::MakePredicateWait(std::forward<Pred>(pred), true, token);
}
// As WaitUntil, but gives up once `seconds` of game time have passed; `co_await` yields
// whether pred() held:  if (!co_await WaitUntil(ready, Timeout{10})) ...
struct Timeout {
  double seconds;
};
template <class Pred>
auto WaitUntil(Pred&& pred, Timeout timeout, DestroyToken token = {}) {
  return detail::MakeTimedWait(std::forward<Pred>(pred), timeout.seconds, token);
}
template <class Pred>
auto WaitWhile(Pred&& pred, DestroyToken token = {}) {
  return detail::MakePredicateWait(std::forward<Pred>(pred), false, token);
}
// The predicate is built here, outside the awaiting coroutine, so it may own the handle.
inline auto WaitFor(TaskHandle handle, DestroyToken token = {}) {
  auto done = [handle] { return handle.IsDone(); };
  return detail::PredicateWait<decltype(done)>(std::move(done), true, token);
}

}  // namespace rw
