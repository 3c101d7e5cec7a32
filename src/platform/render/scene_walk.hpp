#pragma once

#include "platform/scene/scene.hpp"

namespace rw {

// Visits every object that is active in the hierarchy, parents before children, roots in
// scene order: the order in which things are drawn and hit.
template <class Fn>
void ForEachActiveObject(const Scene& scene, Fn&& fn) {
  struct Walk {
    Fn& fn;
    void operator()(const SceneObject& o) {
      if (!o.ActiveInHierarchy()) return;
      fn(o);
      for (const ObjectRef& child : o.Children())
        if (const SceneObject* c = child.Get()) (*this)(*c);
    }
  } walk{fn};
  scene.ForEachRoot([&](const SceneObject& root) { walk(root); });
}

}  // namespace rw
