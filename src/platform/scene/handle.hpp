#pragma once

#include <cstdint>
#include <limits>

namespace rw {

class Scene;
class SceneObject;
class Component;

// Slot index plus generation: a destroyed object's slot gets a new generation, so an old id
// never finds the object that reuses the slot.
struct ObjectId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

// Weak handle to a scene object: empty once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Scene* scene, ObjectId id) : scene_(scene), id_(id) {}

  SceneObject* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  SceneObject* operator->() const;
  SceneObject& operator*() const { return *operator->(); }

  // True when the handle was ever pointed at an object, destroyed since or not.
  bool IsAssigned() const { return scene_ != nullptr; }
  Scene* GetScene() const { return scene_; }
  ObjectId Id() const { return id_; }
  void Reset() { *this = ObjectRef(); }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.scene_ == b.scene_ && a.id_ == b.id_;
  }

 private:
  Scene* scene_ = nullptr;
  ObjectId id_;
};

// Fires when its object is destroyed. A default-constructed token never fires.
class DestroyToken {
 public:
  DestroyToken() = default;
  explicit DestroyToken(ObjectRef object) : object_(object) {}
  bool Fired() const { return object_.IsAssigned() && !object_; }
  bool CanFire() const { return object_.IsAssigned(); }
  ObjectRef Object() const { return object_; }

 private:
  ObjectRef object_;
};

}  // namespace rw

namespace rw {

// Weak handle to a component: empty once the component's object is destroyed. Components
// live exactly as long as their object, so the object's handle guards the pointer.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  ComponentRefBase(ObjectRef object, Component* component)
      : object_(object), component_(component) {}

  Component* GetBase() const { return object_ ? component_ : nullptr; }
  ObjectRef Object() const { return object_; }
  bool IsAssigned() const { return object_.IsAssigned(); }
  void Reset() { *this = ComponentRefBase(); }

  friend bool operator==(const ComponentRefBase& a, const ComponentRefBase& b) {
    return a.object_ == b.object_ && a.component_ == b.component_;
  }

 private:
  ObjectRef object_;
  Component* component_ = nullptr;
};

}  // namespace rw
