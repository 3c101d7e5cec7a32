/*
 * Keeps the foreground state and tells listeners when it flips.
 */
#include "platform/host/app_lifecycle.hpp"

#include <algorithm>

namespace rw {

void AppLifecycle::Subscribe(ObjectRef owner, std::function<void(bool foreground)> onChange) {
  listeners_.push_back({owner, std::move(onChange)});
}

void AppLifecycle::SetForeground(bool foreground) {
  if (foreground == foreground_) return;
  foreground_ = foreground;
  if (foreground_) ++returns_;
  // Listeners subscribed without an owner stay; those whose owner is gone are dropped.
  std::erase_if(listeners_, [](const Listener& l) { return l.owner.IsAssigned() && !l.owner; });
  // A copy: a listener may subscribe another.
  auto listeners = listeners_;
  // The owner is tested again because an earlier listener may have destroyed it.
  for (auto& l : listeners)
    if (!l.owner.IsAssigned() || l.owner) l.onChange(foreground_);
}

}  // namespace rw
