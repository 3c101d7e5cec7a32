#include "platform/tasks/task.hpp"

#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw {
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

}  // namespace detail

namespace {
// Frame steps are sums of floats: allow for rounding when a deadline lands on a frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

TaskScheduler::~TaskScheduler() {
  KillAll();
}

TaskHandle TaskScheduler::StartRoot(std::coroutine_handle<> top, detail::PromiseBase& promise,
                                    DestroyToken token, std::string name) {
  auto root = std::make_unique<detail::TaskRoot>();
  root->top = top;
  root->leaf = top;
  root->token = token;
  root->name = std::move(name);
  root->status = std::make_shared<detail::TaskStatus>();
  root->scheduler = this;
  promise.root = root.get();
  TaskHandle handle(root->status);
  detail::TaskRoot& r = *root;
  roots_.push_back(std::move(root));
  if (token.Fired()) {
    Cancel(r);
  } else {
    r.leaf.resume();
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
      return clock.time + kTimeSlack >= wait.time;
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
    root.leaf.resume();
  }
  running_ = false;
  Compact();
}

void TaskScheduler::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase_if(roots_, [](const std::unique_ptr<detail::TaskRoot>& root) {
    if (!root->done) return false;
    if (root->top) root->top.destroy();
    return true;
  });
}

void TaskScheduler::KillAll() {
  running_ = true;
  for (auto& root : roots_)
    if (!root->done) Cancel(*root);
  running_ = false;
  Compact();
}

}  // namespace rw
