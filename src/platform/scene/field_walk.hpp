#pragma once

#include <functional>

#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"

namespace rw {

// Calls `onObject` for every object reference field and `onComponent` for every component
// reference field of `component`, inside lists and records too.
void WalkReferences(Component& component, const std::function<void(ObjectRef&)>& onObject,
                    const std::function<void(ComponentRefBase&)>& onComponent);

}  // namespace rw
