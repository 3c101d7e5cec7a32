#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/system_registration.hpp"

namespace rw {

class TaskScheduler;
class TweenManager;
class DelayedCalls;

// Frame time of the current frame, read once at its start by everything in it.
struct FrameClock {
  double time = 0;          // game time: the sum of the frame steps so far, seconds
  float deltaTime = 0;      // this frame's step, seconds
  uint64_t frameCount = 0;  // frames begun so far; the first frame is 1
};

// Up to 32 named layers; layer 0 is "Default".
class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;
  LayerTable();
  // Index of `name`, adding it when new; nullopt when all 32 are taken.
  std::optional<int> Define(std::string_view name);
  std::optional<int> Find(std::string_view name) const;
  const std::string& Name(int layer) const { return names_.at(static_cast<size_t>(layer)); }
  // Bit mask of the named layers; unknown names add nothing.
  uint32_t Mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, kMaxLayers> names_;
};

// The live scene and the templates stored beside it. Owns every scene object, the frame
// tasks and the tweens; hands out weak handles.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new live object (active, created hooks run as components are added).
  ObjectRef CreateObject(std::string name, ObjectRef parent = {});
  // A new object in the detached template store: no hooks run until it is copied.
  ObjectRef CreateTemplateObject(std::string name, ObjectRef parent = {});

  // Destroys the object and its children now: handles read empty at once, OnDestroy runs,
  // tasks and tweens tied to it end. Memory is reclaimed at the end of the frame, so a
  // component that destroys its own object may still return normally.
  void Destroy(ObjectRef object);
  void DestroyAtEndOfFrame(ObjectRef object);

  // Deep copy of `source` and its children as live objects under `parent`. References that
  // point inside the source tree point inside the copy; others are kept.
  ObjectRef Instantiate(ObjectRef source, ObjectRef parent = {});
  // Turns a finished template tree into live objects under `parent` (runs created hooks).
  void Activate(ObjectRef templateRoot, ObjectRef parent = {});

  SceneObject* Get(ObjectId id) const;
  std::vector<ObjectRef> Roots() const;
  // The same roots in the same order, without building a list (for walks on every frame).
  template <class Fn>
  void ForEachRoot(Fn&& fn) const;
  // "Root/child/grandchild" from the live roots.
  SceneObject* Find(std::string_view path) const;
  template <class T>
  T* FindComponent() const;

  LayerTable& Layers() { return layers_; }
  const LayerTable& Layers() const { return layers_; }
  const FrameClock& Clock() const { return clock_; }
  double Time() const { return clock_.time; }
  float DeltaTime() const { return clock_.deltaTime; }

  // Changes whenever something an interface hit test reads may have changed: an object's
  // name, tag, scale, parent or activity, a component added, enabled, disabled or destroyed,
  // a layout field (RectTransform, Canvas, raycast target). Readers that ask every frame keep
  // their answer while it stays the same. Positions and rotations do not change it.
  uint64_t InterfaceStamp() const { return interfaceStamp_; }
  void InterfaceChanged() {
    ++interfaceStamp_;
    layoutChangesFrom_ = interfaceStamp_;
    layoutChangeCount_ = 0;
  }
  // A change to one object's own layout (its scale, a RectTransform field), which can move
  // only the rectangles of that object and of those below it. It moves the interface stamp
  // too, and the object is remembered, so that a reader can tell which rectangles to look at
  // again (a pulsing button changes its scale on every frame).
  void LayoutChanged(ObjectId object);
  struct LayoutChange {
    ObjectId object;
    uint64_t stamp = 0;  // the interface stamp its last layout change moved it to
  };
  // The layout changes remembered, when every change to the interface after the stamp read
  // `since` is among those with a later stamp; nullopt when something else has changed since
  // then (or too many objects changed to remember): then anything may have changed.
  std::optional<std::span<const LayoutChange>> LayoutChangesSince(uint64_t since) const;
  // Changes whenever an object is linked, unlinked or destroyed or gains a component: what
  // a walk up the parents for a kind of component finds. (It moves the interface stamp too.)
  uint64_t HierarchyStamp() const { return hierarchyStamp_; }
  void HierarchyChanged() {
    ++hierarchyStamp_;
    InterfaceChanged();
  }

  TaskScheduler& Tasks() { return *tasks_; }
  TweenManager& Tweens() { return *tweens_; }
  DelayedCalls& Delayed() { return *delayed_; }

  // Host systems (physics, renderer, input, services) registered by type for components.
  // Register keeps the entry while the registration lives; SetSystem leaves it to the
  // caller to clear the entry before the system goes.
  template <class T>
  [[nodiscard]] SystemRegistration Register(T& system) {
    SetSystem<T>(&system);
    return SystemRegistration(*this, SystemSlot<T>(), static_cast<void*>(&system));
  }
  template <class T>
  void SetSystem(T* system) {
    const size_t slot = SystemSlot<T>();
    if (systems_.size() <= slot) systems_.resize(slot + 1, nullptr);
    systems_[slot] = system;
  }
  template <class T>
  T* System() const {
    const size_t slot = SystemSlot<T>();
    return slot < systems_.size() ? static_cast<T*>(systems_[slot]) : nullptr;
  }

  // Frame steps, called by the frame loop in this order.
  void BeginFrame(float deltaTime);
  void RunStarts();
  void RunUpdates();
  void RunTasksAndTweens();
  void EndFrame();

  // Live components in creation order (for systems that walk them, such as the renderer).
  template <class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (Component* c : liveComponents_)
      if (c && !c->destroyed_) fn(*c);
  }

 private:
  friend class SystemRegistration;
  friend class SceneObject;
  friend class Component;
  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 1;
  };

  ObjectRef NewObject(std::string name, ObjectRef parent, bool isTemplate);
  void Link(SceneObject& child, SceneObject* parent);
  void Unlink(SceneObject& child);
  void DestroyTree(SceneObject& object);
  void ComponentAdded(Component& component);
  void ActivationChanged(SceneObject& object);
  void Awaken(Component& component);
  void NotifyEnabled(Component& component);
  void CopyTree(const SceneObject& source, SceneObject* parent,
                std::unordered_map<uint32_t, SceneObject*>& copies, ObjectRef& root);

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Component*> liveComponents_;  // awoken, in creation order; null when gone
  std::vector<Component*> startQueue_;
  std::vector<Component*> startRunning_;  // the queue RunStarts is working through
  std::vector<ObjectRef> destroyAtEnd_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  bool componentsDirty_ = false;
  uint64_t interfaceStamp_ = 0;
  // Every interface change after layoutChangesFrom_ was a layout change of one of these.
  std::array<LayoutChange, 8> layoutChanges_{};
  size_t layoutChangeCount_ = 0;
  uint64_t layoutChangesFrom_ = 0;
  uint64_t hierarchyStamp_ = 0;
  LayerTable layers_;
  FrameClock clock_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<DelayedCalls> delayed_;
  std::vector<void*> systems_;  // by SystemSlot
};

template <class Fn>
void Scene::ForEachRoot(Fn&& fn) const {
  // By index: fn may create objects, which can move the slots.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const SceneObject* o = slots_[i].object.get();
    if (o && !o->destroyed_ && !o->isTemplate_ && !o->ParentPtr()) fn(*o);
  }
}

template <class T>
T* Scene::FindComponent() const {
  for (const Slot& slot : slots_) {
    SceneObject* o = slot.object.get();
    if (!o || o->destroyed_ || o->isTemplate_) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace rw
