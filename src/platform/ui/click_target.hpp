#pragma once

#include <functional>
#include <string>

#include "platform/scene/component.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/event_stream.hpp"

namespace rw {

// Base of the components that turn taps into clicks (interface buttons, sprite buttons):
// the interactable switch and the asynchronous click stream.
template <class Derived>
class ClickTarget : public ComponentOf<Derived> {
 public:
  void VisitFields(FieldVisitor& v) override { v.Field("_interactable", _interactable); }

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  // Whether a tap would click it now: interactable, enabled and shown.
  bool Clickable() const { return _interactable && this->IsActiveAndEnabled(); }

  // Runs `handler` for each click, awaiting it before the next; clicks meanwhile are dropped.
  void SubscribeClick(std::function<Task<>()> handler, DestroyToken token = {},
                      std::string name = {}) {
    if (name.empty()) name = std::string(Derived::kTypeName) + " " + this->Object().Name();
    clicks_.Subscribe(this->GetScene().Tasks(), std::move(handler), token, std::move(name));
  }
  // A tap that landed (the interface system calls it; tests may too). Ignored unless clickable.
  void Click() {
    if (Clickable()) clicks_.Emit();
  }
  EventStream<>& Clicks() { return clicks_; }

 private:
  bool _interactable = true;
  EventStream<> clicks_;
};

}  // namespace rw
