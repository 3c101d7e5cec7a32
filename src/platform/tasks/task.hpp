#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/handle.hpp"

namespace rw {

class Scene;
class TaskScheduler;

namespace detail {

// What a suspended chain waits for; the scheduler tests it once per frame.
struct Wait {
  enum class Kind : uint8_t { Frame, Time, Predicate };
  Kind kind = Kind::Frame;
  uint64_t frame = 0;
  double time = 0;
  bool (*test)(void*) = nullptr;
  void* context = nullptr;
  DestroyToken token;  // the wait's own token: when it fires the whole chain ends
};

struct TaskStatus {
  bool done = false;
  bool failed = false;
  bool cancelled = false;
};

// One fire-and-forget chain: the outermost coroutine and the innermost one now suspended.
struct TaskRoot {
  std::coroutine_handle<> top;
  std::coroutine_handle<> leaf;
  Wait wait;
  DestroyToken token;
  std::string name;
  std::shared_ptr<TaskStatus> status;
  TaskScheduler* scheduler = nullptr;
  bool done = false;
};

// Handing control to another coroutine. Returning its handle from await_suspend makes the
// compiler tail-call it, which WebAssembly can only do with its tail-call feature, missing on
// phones from before 2024. There await_suspend leaves the handle in a per-thread slot instead,
// and Resume picks it up once the suspended one has returned: the stack stays flat either way.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define ROPEWRAP_TASK_HANDOVER_SLOT 1
using Handover = void;
std::coroutine_handle<>& HandoverSlot() noexcept;
inline void HandOverTo(std::coroutine_handle<> next) noexcept {
  HandoverSlot() = next;
}
#else
using Handover = std::coroutine_handle<>;
inline std::coroutine_handle<> HandOverTo(std::coroutine_handle<> next) noexcept {
  return next;
}
#endif
// Resumes `h` and whatever it hands over to, until the chain waits or ends.
void Resume(std::coroutine_handle<> h);

// Coroutine frames come from free lists kept per thread, so that a task started again and
// again (a hand turn on every drag) stops allocating once the lists hold a frame of its size.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

struct PromiseBase {
  static void* operator new(std::size_t size) { return AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

  TaskRoot* root = nullptr;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;

  std::suspend_always initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    Handover await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      if (p.continuation) return HandOverTo(p.continuation);
      FinishRoot(p);
      return HandOverTo(std::noop_coroutine());
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  static void FinishRoot(PromiseBase& p) noexcept;
};

template <class T>
struct Promise;

}  // namespace detail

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

namespace detail {

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() {
    return Task<T>(std::coroutine_handle<Promise>::from_promise(*this));
  }
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() {
    return Task<void>(std::coroutine_handle<Promise>::from_promise(*this));
  }
  void return_void() {}
};

}  // namespace detail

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

namespace detail {
// Current clock of the scene that runs the awaiting task.
uint64_t FrameCountOf(const TaskRoot& root);
double TimeOf(const TaskRoot& root);

template <class Derived>
struct WaitAwaiter {
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    TaskRoot* root = h.promise().root;
    root->leaf = h;
    root->wait = static_cast<Derived*>(this)->MakeWait(*root);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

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

// Resumes when pred() == expected. Tested at once, then once per frame.
template <class Pred>
struct PredicateWait : detail::WaitAwaiter<PredicateWait<Pred>> {
  PredicateWait(Pred p, bool expected, DestroyToken token)
      : pred(std::move(p)), expected(expected), token(token) {}
  bool await_ready() { return static_cast<bool>(pred()) == expected; }
  detail::Wait MakeWait(const detail::TaskRoot&) {
    detail::Wait w;
    w.kind = detail::Wait::Kind::Predicate;
    w.test = [](void* self) {
      auto* me = static_cast<PredicateWait*>(self);
      return static_cast<bool>(me->pred()) == me->expected;
    };
    w.context = this;
    w.token = token;
    return w;
  }
  Pred pred;
  bool expected;
  DestroyToken token;
};

namespace detail {
// GCC 12 destroys a temporary written inside a co_await expression twice when the suspended
// coroutine is destroyed (a cancelled wait). A predicate that owns state (captures a
// shared_ptr, a handle, a string by value) must therefore be named before the co_await:
//   auto done = [h = handle] { return h.IsDone(); };
//   co_await WaitUntil(done);
// A named predicate is held by reference; a temporary must own nothing.
template <class Pred>
auto MakePredicateWait(Pred&& pred, bool expected, DestroyToken token) {
  if constexpr (std::is_lvalue_reference_v<Pred>) {
    return PredicateWait<std::reference_wrapper<std::remove_reference_t<Pred>>>(std::ref(pred),
                                                                                expected, token);
  } else {
    static_assert(std::is_trivially_destructible_v<std::decay_t<Pred>>,
                  "name a predicate that owns state before co_await (see MakePredicateWait)");
    return PredicateWait<std::decay_t<Pred>>(std::move(pred), expected, token);
  }
}
}  // namespace detail

template <class Pred>
auto WaitUntil(Pred&& pred, DestroyToken token = {}) {
  return detail::MakePredicateWait(std::forward<Pred>(pred), true, token);
}
template <class Pred>
auto WaitWhile(Pred&& pred, DestroyToken token = {}) {
  return detail::MakePredicateWait(std::forward<Pred>(pred), false, token);
}
// The predicate is built here, outside the awaiting coroutine, so it may own the handle.
inline auto WaitFor(TaskHandle handle, DestroyToken token = {}) {
  auto done = [handle] { return handle.IsDone(); };
  return PredicateWait<decltype(done)>(std::move(done), true, token);
}

}  // namespace rw
