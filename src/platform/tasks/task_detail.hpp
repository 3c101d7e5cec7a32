#pragma once

// The machinery behind task.hpp: promises, the chain a scheduler keeps per started task and
// the waits it tests. Only task.hpp and task.cpp use it.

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
template <class T>
class Task;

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
  Task<void> get_return_object();  // in task.hpp, where Task is complete
  void return_void() {}
};

// Game time a deadline may fall short by and still count as reached: the game time is a sum of
// float steps.
inline constexpr double kTimeSlack = 1e-6;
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

// Resumes when pred() == expected. Tested at once, then once per frame.
template <class Pred>
struct PredicateWait : WaitAwaiter<PredicateWait<Pred>> {
  PredicateWait(Pred p, bool expected, DestroyToken token)
      : pred(std::move(p)), expected(expected), token(token) {}
  bool await_ready() { return static_cast<bool>(pred()) == expected; }
  Wait MakeWait(const TaskRoot&) {
    Wait w;
    w.kind = Wait::Kind::Predicate;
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

// Resumes when pred() holds or once `seconds` of game time have passed since the wait began
// (with the scheduler's slack), whichever comes first; the await yields whether pred() held.
template <class Pred>
struct TimedPredicateWait : WaitAwaiter<TimedPredicateWait<Pred>> {
  TimedPredicateWait(Pred p, double seconds, DestroyToken token)
      : pred(std::move(p)), seconds(seconds), token(token) {}
  bool await_ready() {
    held = static_cast<bool>(pred());
    return held || seconds <= 0;
  }
  Wait MakeWait(const TaskRoot& root) {
    waiter = &root;
    start = TimeOf(root);
    Wait w;
    w.kind = Wait::Kind::Predicate;
    w.test = [](void* self) {
      auto* me = static_cast<TimedPredicateWait*>(self);
      me->held = static_cast<bool>(me->pred());
      return me->held || TimeOf(*me->waiter) - me->start + kTimeSlack >= me->seconds;
    };
    w.context = this;
    w.token = token;
    return w;
  }
  bool await_resume() const noexcept { return held; }
  Pred pred;
  double seconds;
  DestroyToken token;
  const TaskRoot* waiter = nullptr;
  double start = 0;
  bool held = false;
};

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
template <class Pred>
auto MakeTimedWait(Pred&& pred, double seconds, DestroyToken token) {
  if constexpr (std::is_lvalue_reference_v<Pred>) {
    return TimedPredicateWait<std::reference_wrapper<std::remove_reference_t<Pred>>>(
        std::ref(pred), seconds, token);
  } else {
    static_assert(std::is_trivially_destructible_v<std::decay_t<Pred>>,
                  "name a predicate that owns state before co_await (see MakePredicateWait)");
    return TimedPredicateWait<std::decay_t<Pred>>(std::move(pred), seconds, token);
  }
}

}  // namespace detail

}  // namespace rw
