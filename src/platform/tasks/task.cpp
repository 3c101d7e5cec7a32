#include "platform/tasks/task.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

#if defined(ROPEWRAP_TASK_HANDOVER_SLOT)
std::coroutine_handle<>& detail::HandoverSlot() noexcept {
  thread_local std::coroutine_handle<> slot;
  return slot;
}

void detail::Resume(std::coroutine_handle<> h) {
  std::coroutine_handle<>& next = HandoverSlot();
  // A task started from inside a running one runs its own loop here and leaves the slot empty.
  while (h) {
    next = {};
    h.resume();
    h = std::exchange(next, {});
  }
}
#else
void detail::Resume(std::coroutine_handle<> h) {
  h.resume();
}
#endif
namespace detail {

uint64_t FrameCountOf(const TaskRoot& root) {
  return root.scheduler->GetScene().Clock().frameCount;
}
double TimeOf(const TaskRoot& root) {
  return root.scheduler->GetScene().Clock().time;
}

void PromiseBase::FinishRoot(PromiseBase& p) noexcept {
  if (p.root) p.root->scheduler->Finish(*p.root, p);
}

namespace {

// Frames are pooled in steps of 64 bytes up to 2 KiB; bigger ones come and go one by one.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledClasses = 32;

struct FreeBlock {
  FreeBlock* next;
};

struct FramePool {
  std::array<FreeBlock*, kPooledClasses> lists{};
  ~FramePool();
};

// Set once this thread's pool is gone (thread exit): later frames bypass it. Trivially
// destructible, so it can still be read then.
thread_local bool poolGone = false;

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

FramePool::~FramePool() {
  poolGone = true;
  for (FreeBlock* block : lists) {
    while (block) {
      FreeBlock* next = block->next;
      ::operator delete(block);
      block = next;
    }
  }
}

// With AddressSanitizer every frame comes from the heap, so a use after its end is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

std::size_t FrameClass(std::size_t size) {
  return (size + kFrameGrain - 1) / kFrameGrain;  // 1.. for sizes 1..
}

}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c == 0 || c > kPooledClasses || poolGone) return ::operator new(size);
  FreeBlock*& list = Pool().lists[c - 1];
  if (FreeBlock* block = list) {
    list = block->next;
    return block;
  }
  const std::size_t classBytes = c * kFrameGrain;
  return ::operator new(classBytes);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c == 0 || c > kPooledClasses || poolGone) {
    ::operator delete(frame);
    return;
  }
  FreeBlock*& list = Pool().lists[c - 1];
  list = new (frame) FreeBlock{list};
}

}  // namespace detail

TaskScheduler::~TaskScheduler() {
  KillAll();
}

std::unique_ptr<detail::TaskRoot> TaskScheduler::TakeRoot() {
  if (spareRoots_.empty()) return std::make_unique<detail::TaskRoot>();
  std::unique_ptr<detail::TaskRoot> root = std::move(spareRoots_.back());
  spareRoots_.pop_back();
  return root;
}

TaskHandle TaskScheduler::StartRoot(std::coroutine_handle<> top, detail::PromiseBase& promise,
                                    DestroyToken token, std::string name) {
  std::unique_ptr<detail::TaskRoot> root = TakeRoot();
  root->top = top;
  root->leaf = top;
  root->wait = {};
  root->token = token;
  root->name = std::move(name);
  // A status that no handle shares any more serves again.
  if (root->status && root->status.use_count() == 1)
    *root->status = {};
  else
    root->status = std::make_shared<detail::TaskStatus>();
  root->scheduler = this;
  root->done = false;
  promise.root = root.get();
  TaskHandle handle(root->status);
  detail::TaskRoot& r = *root;
  roots_.push_back(std::move(root));
  if (token.Fired()) {
    Cancel(r);
  } else {
    detail::Resume(r.leaf);
  }
  if (!running_) Compact();
  return handle;
}

void TaskScheduler::Finish(detail::TaskRoot& root, detail::PromiseBase& promise) noexcept {
  root.done = true;
  root.status->done = true;
  dirty_ = true;
  if (promise.exception) {
    root.status->failed = true;
    std::string what = "unknown error";
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    log::Error("task" + (root.name.empty() ? std::string() : " '" + root.name + "'") +
               " ended by an error: " + what);
  }
}

void TaskScheduler::Cancel(detail::TaskRoot& root) {
  root.done = true;
  root.status->done = true;
  root.status->cancelled = true;
  dirty_ = true;
  // Destroying the outermost frame destroys the awaited children it holds.
  auto top = std::exchange(root.top, {});
  if (top) top.destroy();
}

bool TaskScheduler::WaitOver(const detail::Wait& wait) const {
  const FrameClock& clock = scene_.Clock();
  switch (wait.kind) {
    case detail::Wait::Kind::Frame:
      return clock.frameCount >= wait.frame;
    case detail::Wait::Kind::Time:
      return clock.time + detail::kTimeSlack >= wait.time;
    case detail::Wait::Kind::Predicate:
      return wait.test(wait.context);
  }
  return true;
}

void TaskScheduler::ResumeFrame() {
  running_ = true;
  // Chains started during this pass already ran up to their first wait.
  const size_t count = roots_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TaskRoot& root = *roots_[i];
    if (root.done) continue;
    if (root.token.Fired() || root.wait.token.Fired()) {
      Cancel(root);
      continue;
    }
    if (!WaitOver(root.wait)) continue;
    detail::Resume(root.leaf);
  }
  running_ = false;
  Compact();
}

void TaskScheduler::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  // Ending a frame may start a task; it joins at the end and is compacted with the rest.
  const bool wasRunning = std::exchange(running_, true);
  size_t kept = 0;
  for (size_t i = 0; i < roots_.size(); ++i) {
    std::unique_ptr<detail::TaskRoot> root = std::move(roots_[i]);
    if (!root->done) {
      roots_[kept++] = std::move(root);
      continue;
    }
    if (root->top) root->top.destroy();
    root->top = root->leaf = {};
    root->wait = {};
    root->token = {};
    spareRoots_.push_back(std::move(root));
  }
  roots_.resize(kept);
  running_ = wasRunning;
}

void TaskScheduler::KillAll() {
  running_ = true;
  for (auto& root : roots_)
    if (!root->done) Cancel(*root);
  running_ = false;
  Compact();
}

}  // namespace rw
