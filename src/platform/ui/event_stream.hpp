#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/handle.hpp"
#include "platform/tasks/task.hpp"

namespace rw {

// An asynchronous stream of interface events (button clicks, slider values). Each
// subscriber runs one handler at a time as a frame task: the handler starts at once when an
// event arrives and the subscriber is idle; events that arrive while its handler still runs
// are dropped, not queued. A subscription ends with its token's object, or with the stream.
// Copies start with no subscribers, so template copies do not share handlers.
template <class... Args>
class EventStream {
 public:
  using Handler = std::function<Task<>(Args...)>;

  EventStream() = default;
  EventStream(const EventStream&) {}
  EventStream& operator=(const EventStream&) = delete;

  void Subscribe(TaskScheduler& tasks, Handler handler, DestroyToken token = {},
                 std::string name = {}) {
    subscribers_.push_back(
        {&tasks, std::make_shared<Handler>(std::move(handler)), token, {}, std::move(name)});
  }

  // Delivers one event to every idle subscriber.
  void Emit(Args... args) {
    // Indices stay put while a handler started from here emits again.
    if (depth_ == 0)
      std::erase_if(subscribers_, [](const Subscriber& s) { return s.token.Fired(); });
    ++depth_;
    // A handler may subscribe more; those wait for the next event.
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count && i < subscribers_.size(); ++i) {
      if (!subscribers_[i].running.IsDone()) continue;  // busy: this event is dropped for it
      Subscriber& s = subscribers_[i];
      TaskHandle handle = s.tasks->Start(Run(s.handler, args...), s.token, s.name);
      if (i < subscribers_.size()) subscribers_[i].running = handle;
    }
    --depth_;
  }

  size_t SubscriberCount() const { return subscribers_.size(); }

 private:
  struct Subscriber {
    TaskScheduler* tasks;
    std::shared_ptr<Handler> handler;  // shared with the running task, so it outlives the stream
    DestroyToken token;
    TaskHandle running;
    std::string name;
  };

  static Task<> Run(std::shared_ptr<Handler> handler, Args... args) {
    co_await (*handler)(args...);
  }

  std::vector<Subscriber> subscribers_;
  int depth_ = 0;
};

}  // namespace rw
