#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// An object of the scene: identity, active flag, transform with parent, and its components.
// Positions are 3D (z only orders drawing); rotation composes about z, as the game is 2D.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Layer by name; false (and the layer unchanged) when the scene has no such layer.
  bool SetLayer(std::string_view layerName);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Template trees are stored, never played: no hooks run on them.
  bool IsTemplate() const { return isTemplate_; }

  // A transform value that is not finite (an overflow somewhere upstream) is refused where it
  // is written: the object keeps its last finite value and the first refusal is logged.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { Store(localPosition_, p, "position"); }
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { Store(localEuler_, e, "rotation"); }
  // World orientation: the sum of the chain's angles, each folded into [0, 360).
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 e);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 LossyScale() const;

  Affine2 LocalMatrix() const;
  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  ObjectRef Parent() const { return parent_; }
  // Re-parents; with keepWorld the world position, orientation and scale stay as they were.
  void SetParent(ObjectRef parent, bool keepWorld = true);
  const std::vector<ObjectRef>& Children() const { return children_; }
  SceneObject* FindChild(std::string_view name) const;
  // "a/b/c" below this object; "" is the object itself.
  SceneObject* FindPath(std::string_view path) const;
  // Names from the root down, joined by '/'.
  std::string Path() const;
  bool IsDescendantOf(const SceneObject& ancestor) const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  ObjectRef Handle() const { return ObjectRef(scene_, id_); }
  DestroyToken GetDestroyToken() const { return DestroyToken(Handle()); }
  Scene& GetScene() const { return *scene_; }

 private:
  friend class Scene;
  SceneObject(Scene* scene, ObjectId id, std::string name)
      : scene_(scene), id_(id), name_(std::move(name)) {}
  SceneObject* ParentPtr() const { return parent_.Get(); }
  void RefreshActiveInHierarchy(bool parentActive);
  void Store(Vec3& field, Vec3 value, const char* what) {
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) {
      field = value;
      TransformWritten();
    } else {
      RefuseNonFinite(what);
    }
  }
  // This object's kept world matrix and those below it are stale now (see LocalToWorld).
  void TransformWritten();
  void RefuseNonFinite(const char* what);

  Scene* scene_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the live scene
  bool isTemplate_ = false;
  bool destroyed_ = false;
  bool nonFiniteReported_ = false;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  // LocalToWorld's last answer, kept until this object's or an ancestor's transform or
  // parent changes (physics and drawing ask for it many times a frame).
  mutable bool worldKept_ = false;
  mutable Affine2 world_;
  // Position()'s last answer for an object with a parent, kept while its matrix is.
  mutable bool positionKept_ = false;
  mutable Vec3 position_;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const ObjectRef& child : children_) {
    SceneObject* c = child.Get();
    if (!c || (!includeInactive && !c->activeSelf_)) continue;
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
const ComponentType& Ref<T>::Type() {
  static const ComponentType type{
      T::kTypeName, [](const SceneObject& o) -> Component* { return o.GetComponent<T>(); }};
  return type;
}

}  // namespace rw
