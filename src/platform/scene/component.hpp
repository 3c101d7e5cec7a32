#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"
#include "platform/tasks/task.hpp"

namespace rw {

// What a contact or sensor hook learns about the other side. The pointers are valid for the
// duration of the call only.
struct ContactInfo {
  ObjectRef other;                     // the other collider's scene object
  Component* otherCollider = nullptr;  // the other collider component
  Component* ownCollider = nullptr;    // this object's collider that touches
  std::string_view otherName;
  std::string_view otherTag;
  Vec2 point;   // a contact point in world units (zero for sensors)
  Vec2 normal;  // from this object toward the other
};

// One bit per contact or sensor hook.
enum ContactHook : uint8_t {
  kContactEndHook = 1 << 0,
  kContactBeginHook = 1 << 1,
  kContactStayHook = 1 << 2,
  kSensorEndHook = 1 << 3,
  kSensorBeginHook = 1 << 4,
  kSensorStayHook = 1 << 5,
};
inline constexpr uint8_t kAllContactHooks = 0x3f;

// A game class attached to a scene object. The host calls its hooks; the object owns it.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;

  SceneObject& Object() const { return *owner_; }
  ObjectRef ObjectHandle() const;
  Scene& GetScene() const;
  DestroyToken GetDestroyToken() const { return DestroyToken(ObjectHandle()); }

  // Starts `task` as a frame task of this component's object: it ends, running no more of its
  // body, once the object is destroyed. `name` goes into the log line of an error.
  template <class T>
  TaskHandle StartTask(Task<T> task, std::string name) {
    return SceneTasks().Start(std::move(task), GetDestroyToken(), std::move(name));
  }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Tells the scene that something a hit test reads has changed (Scene::InterfaceStamp).
  void MarkInterfaceChanged() const;
  // The same for a change to this object's own layout only (Scene::LayoutChanged).
  void MarkLayoutChanged() const;
  // The components an interface hit test reads (layouts, canvases, graphics): adding one,
  // enabling or disabling it, or scaling its object changes Scene::InterfaceStamp.
  virtual bool PartOfInterface() const { return false; }
  bool IsActiveAndEnabled() const;

  // Hooks. Created: once, when the object is first active in the scene. Start: before the
  // component's first frame. Update: every frame while active and enabled.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Solid contacts and sensor overlaps; "stay" once per physics step while the pair touches.
  virtual void OnContactBegin(const ContactInfo&) {}
  virtual void OnContactStay(const ContactInfo&) {}
  virtual void OnContactEnd(const ContactInfo&) {}
  virtual void OnSensorBegin(const ContactInfo&) {}
  virtual void OnSensorStay(const ContactInfo&) {}
  virtual void OnSensorEnd(const ContactInfo&) {}

  // The contact and sensor hooks this kind of component overrides (ContactHook bits), so that
  // the physics world calls only those. ComponentOf works it out once per type.
  virtual uint8_t ContactHooks() const { return kAllContactHooks; }

  virtual std::string_view TypeName() const = 0;
  virtual void VisitFields(FieldVisitor&) {}
  // A copy of the authored state, detached from any object (template copies).
  virtual std::unique_ptr<Component> Clone() const = 0;

 protected:
  // A copy starts detached and not yet created; only the enabled flag carries over.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  TaskScheduler& SceneTasks() const;

  friend class Scene;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
};

// Base of concrete components: supplies the type name and the copy. `Base` is Component or
// an abstract component kind (a collider) that the concrete class refines.
// A component declares `static constexpr std::string_view kTypeName = "...";`.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  std::string_view TypeName() const override { return Derived::kTypeName; }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  uint8_t ContactHooks() const override {
    // A hook that no class below Component declares is still Component's own.
    using Own = void (Component::*)(const ContactInfo&);
    static constexpr uint8_t kHooks =
        (std::is_same_v<decltype(&Derived::OnContactEnd), Own> ? 0 : kContactEndHook) |
        (std::is_same_v<decltype(&Derived::OnContactBegin), Own> ? 0 : kContactBeginHook) |
        (std::is_same_v<decltype(&Derived::OnContactStay), Own> ? 0 : kContactStayHook) |
        (std::is_same_v<decltype(&Derived::OnSensorEnd), Own> ? 0 : kSensorEndHook) |
        (std::is_same_v<decltype(&Derived::OnSensorBegin), Own> ? 0 : kSensorBeginHook) |
        (std::is_same_v<decltype(&Derived::OnSensorStay), Own> ? 0 : kSensorStayHook);
    return kHooks;
  }
};

// Weak, typed handle to a component.
template <class T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(T* component)  // NOLINT: implicit by design, like a pointer
      : ComponentRefBase(component ? component->ObjectHandle() : ObjectRef(), component) {}

  T* Get() const { return static_cast<T*>(GetBase()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return GetBase() != nullptr; }

  static const ComponentType& Type();
};

}  // namespace rw

// Ref<T>::Type() is defined beside SceneObject, which every component's VisitFields needs.
#include "platform/scene/scene_object.hpp"  // IWYU pragma: export
