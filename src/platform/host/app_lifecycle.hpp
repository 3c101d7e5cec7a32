#pragma once

#include <functional>
#include <vector>

#include "platform/scene/handle.hpp"

namespace rw {

// The app going to the background and returning to the foreground, as one host system
// (`scene.System<AppLifecycle>()`). The host reports the operating system's notices; main
// thread only.
class AppLifecycle {
 public:
  // `onChange(foreground)` runs on every change while `owner` exists.
  void Subscribe(ObjectRef owner, std::function<void(bool foreground)> onChange);
  // Called by the host; a notice that changes nothing is ignored.
  void SetForeground(bool foreground);
  bool IsForeground() const { return foreground_; }
  // How often the app has come back to the foreground this run.
  int Returns() const { return returns_; }

 private:
  struct Listener {
    ObjectRef owner;
    std::function<void(bool)> onChange;
  };
  bool foreground_ = true;
  int returns_ = 0;
  std::vector<Listener> listeners_;
};

}  // namespace rw
