/*
 * Runs a scene: slots own the objects, handles find them by index and generation, and transforms,
 * activation and component hooks follow the tree. A component is awoken once its object is live
 * and active, waits in the start queue, and is updated after its Start. Destroying empties handles
 * at once but keeps the memory in the graveyard until EndFrame, so raw pointers in a running loop
 * stay valid. BeginFrame has to come before tasks and tweens, which use its clock, and EndFrame
 * after all loops over components.
 */
#include "platform/scene/scene.hpp"

#include <algorithm>
#include <atomic>

#include "platform/log/log.hpp"
#include "platform/scene/field_walk.hpp"
#include "platform/tasks/delayed_calls.hpp"
#include "platform/tasks/task.hpp"
#include "platform/tween/tween.hpp"

namespace rw {

// ---- handles -------------------------------------------------------------------------------

SceneObject* ObjectRef::Get() const {
  // The handle holds a bare scene pointer, so it must not outlive its scene. Scene::Get compares
  // generations, which is what empties the handle after a destroy.
  return scene_ ? scene_->Get(id_) : nullptr;
}

SceneObject* ObjectRef::operator->() const {
  SceneObject* object = Get();
  if (!object) {
    log::Error("scene: use of a destroyed or unset object handle");
    std::abort();
  }
  return object;
}

ObjectRef Component::ObjectHandle() const {
  return owner_ ? owner_->Handle() : ObjectRef();
}
Scene& Component::GetScene() const {
  // Unlike ObjectHandle, this needs an owner: a component may call it only after AddComponent has
  // set owner_.
  return owner_->GetScene();
}
TaskScheduler& Component::SceneTasks() const {
  return owner_->GetScene().Tasks();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroyed_;
}

// Before Awake only the flag is stored. Awaken looks at it later, so a component disabled early
// still gets Awake but no OnEnable.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && awoken_ && !destroyed_) owner_->GetScene().NotifyEnabled(*this);
}

// ---- layers --------------------------------------------------------------------------------

LayerTable::LayerTable() {
  names_[0] = "Default";
}

// A known name returns its existing number, so several callers may define the same layer. A new
// one takes the lowest free number from 1 up, and null means the table is full.
std::optional<int> LayerTable::Define(std::string_view name) {
  if (auto found = Find(name)) return found;
  for (int i = 1; i < kMaxLayers; ++i) {
    if (names_[static_cast<size_t>(i)].empty()) {
      names_[static_cast<size_t>(i)] = std::string(name);
      return i;
    }
  }
  return std::nullopt;
}

std::optional<int> LayerTable::Find(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return std::nullopt;
}

// Names that are not defined add no bit. Layers 0 and 3 give 1 + 8 = 9.
uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (auto name : names)
    if (auto layer = Find(name)) mask |= 1u << *layer;
  return mask;
}

// ---- scene objects -------------------------------------------------------------------------

SceneObject::~SceneObject() = default;

void Component::MarkInterfaceChanged() const {
  if (owner_) owner_->GetScene().InterfaceChanged();
}

void Component::MarkLayoutChanged() const {
  if (owner_) owner_->GetScene().LayoutChanged(owner_->Handle().Id());
}

void SceneObject::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  scene_->InterfaceChanged();
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  scene_->InterfaceChanged();
}

void SceneObject::SetLocalScale(Vec3 s) {
  if (s == localScale_) return;
  Store(localScale_, s, "scale");
  // Layout changes are recorded per object, so the first component that belongs to the interface
  // settles it.
  for (const auto& c : components_)
    if (c->PartOfInterface()) {
      scene_->LayoutChanged(Handle().Id());
      break;
    }
}

bool SceneObject::SetLayer(std::string_view layerName) {
  auto layer = scene_->Layers().Find(layerName);
  if (!layer) return false;
  layer_ = *layer;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->InterfaceChanged();
  // A template only remembers the flag; its hooks wait until Activate makes it live.
  if (isTemplate_ || destroyed_) return;
  SceneObject* parent = ParentPtr();
  RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

// Runs this object's hooks before those of its children. Children are visited even if nothing
// changed here, and each compares its own state, so one switched off by itself stays off under an
// active parent.
void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    scene_->ActivationChanged(*this);
  }
  // Copy: hooks may re-parent children while we walk.
  auto children = children_;
  for (const ObjectRef& child : children)
    if (SceneObject* c = child.Get()) c->RefreshActiveInHierarchy(activeInHierarchy_);
}

Affine2 SceneObject::LocalMatrix() const {
  return Affine2::FromTrs(localPosition_.XY(), localEuler_.z, localScale_.XY());
}

void SceneObject::TransformWritten() {
  // A kept matrix below a stale one is never kept (one is worked out through its parent's),
  // so the walk stops at the first stale object.
  if (!worldKept_) return;
  worldKept_ = false;
  positionKept_ = false;
  for (const ObjectRef& child : children_)
    if (SceneObject* c = child.Get()) c->TransformWritten();
}

// Asking for one matrix also keeps those of all its ancestors, so a sibling asked next needs just
// one more product.
Affine2 SceneObject::LocalToWorld() const {
  if (worldKept_) return world_;
  const SceneObject* parent = ParentPtr();
  world_ = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
  worldKept_ = true;
  return world_;
}

namespace {
// Depth simply adds up along the chain, untouched by scale or rotation: local z of 1, 2 and 5
// gives 8.
float ChainZ(const SceneObject* o) {
  float z = 0;
  for (; o; o = o->Parent().Get()) z += o->LocalPosition().z;
  return z;
}
float Wrap360(float degrees) {
  // fmod keeps the sign, so -90 stays -90 and needs the turn added to become 270.
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

Vec3 SceneObject::Position() const {
  if (positionKept_) return position_;
  const SceneObject* parent = ParentPtr();
  if (!parent) return localPosition_;
  position_ = Vec3(parent->LocalToWorld().Apply(localPosition_.XY()), ChainZ(this));
  // Kept only beside a kept matrix, which the next write above this object clears with it.
  LocalToWorld();
  positionKept_ = true;
  return position_;
}

// Undoes what Position does: x and y go back through the parent's matrix and z by subtraction, so
// a world z of 5 under parents adding up to 2 is stored as 3.
void SceneObject::SetPosition(Vec3 p) {
  const SceneObject* parent = ParentPtr();
  if (!parent) {
    SetLocalPosition(p);
    return;
  }
  // Through the parent's inverse: a parent scaled to 0 gives no finite place either.
  SetLocalPosition(Vec3(parent->WorldToLocal().Apply(p.XY()), p.z - ChainZ(parent)));
}

void SceneObject::RefuseNonFinite(const char* what) {
  // One report per object, so a bad value written every frame does not flood the log.
  if (nonFiniteReported_) return;
  nonFiniteReported_ = true;
  log::Error("scene: a " + std::string(what) + " that is not a finite number was refused for '" +
             Path() + "'; it keeps its last finite one");
}

// Angles are added axis by axis up the chain, then wrapped: 20 under a parent at 350 makes 370 and
// reads as 10.
Vec3 SceneObject::EulerAngles() const {
  Vec3 sum;
  for (const SceneObject* o = this; o; o = o->ParentPtr()) sum += o->localEuler_;
  return {Wrap360(sum.x), Wrap360(sum.y), Wrap360(sum.z)};
}

void SceneObject::SetEulerAngles(Vec3 e) {
  const SceneObject* parent = ParentPtr();
  // The stored difference is not wrapped: 10 under a parent at 350 is kept as -340, which
  // EulerAngles adds up to 10 again.
  SetLocalEulerAngles(parent ? e - parent->EulerAngles() : e);
}

// Multiplies axis by axis and leaves rotation out, so under a turned parent with uneven scale it
// differs from the stretch in the world matrix.
Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* o = ParentPtr(); o; o = o->ParentPtr()) {
    s.x *= o->localScale_.x;
    s.y *= o->localScale_.y;
    s.z *= o->localScale_.z;
  }
  return s;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld().Apply(local.XY()), ChainZ(this) + local.z);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  return Vec3(WorldToLocal().Apply(world.XY()), world.z - ChainZ(this));
}

// An object does not count as its own descendant, which is why SetParent tests for itself
// separately.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = ParentPtr(); o; o = o->ParentPtr())
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::SetParent(ObjectRef parentRef, bool keepWorld) {
  SceneObject* parent = parentRef.Get();
  if (parent == ParentPtr()) return;
  if (parent && (parent == this || parent->IsDescendantOf(*this))) {
    log::Error("scene: cannot make '" + Path() + "' a child of its own descendant");
    return;
  }
  if (parent && parent->isTemplate_ != isTemplate_) {
    log::Error("scene: cannot mix stored templates and live objects under '" + parent->Path() +
               "'");
    return;
  }
  // The world values depend on the old parent, so they have to be read before Unlink.
  const Vec3 worldPos = Position();
  const Vec3 worldEuler = EulerAngles();
  const Vec3 worldScale = LossyScale();
  scene_->Unlink(*this);
  scene_->Link(*this, parent);
  if (keepWorld) {
    SetPosition(worldPos);
    SetEulerAngles(worldEuler);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1, 1, 1);
    // A world scale of 2 under a parent scale of 4 is stored as 0.5. An axis the parent scales to
    // 0 cannot be divided out and keeps the world value.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                   div(worldScale.z, parentScale.z)});
  }
  // Comes last because it may run hooks, which should find the new parent and the final transform.
  if (!isTemplate_) RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const ObjectRef& child : children_)
    if (SceneObject* c = child.Get(); c && c->name_ == name) return c;
  return nullptr;
}

// Takes one name per step: "Panel/Title" finds the child Panel, then Title below it. An empty path
// gives this object, a missing step null.
SceneObject* SceneObject::FindPath(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    at = at->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* o = ParentPtr(); o; o = o->ParentPtr()) path = o->name_ + "/" + path;
  return path;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Must be set before ComponentAdded, which may run Awake and OnEnable before this call returns;
  // both may ask for the owner or its scene.
  c.owner_ = this;
  components_.push_back(std::move(component));
  scene_->HierarchyChanged();
  scene_->ComponentAdded(c);
  return c;
}

// ---- system registrations --------------------------------------------------------------------

size_t NextSystemSlot() {
  // One counter for the whole process, so a number means the same system slot in each scene. It is
  // atomic so that two threads cannot draw the same one.
  static std::atomic<size_t> next{0};
  return next++;
}

SystemRegistration& SystemRegistration::operator=(SystemRegistration&& other) noexcept {
  if (this != &other) {
    // Gives up the registration held so far; otherwise its slot would go on pointing at the
    // earlier system.
    Reset();
    scene_ = std::exchange(other.scene_, nullptr);
    slot_ = other.slot_;
    system_ = std::exchange(other.system_, nullptr);
  }
  return *this;
}

void SystemRegistration::Reset() {
  if (!scene_) return;
  auto& systems = scene_->systems_;
  // The slot is cleared only while it still holds this system, so a newer one registered there is
  // left alone.
  if (slot_ < systems.size() && systems[slot_] == system_) systems[slot_] = nullptr;
  scene_ = nullptr;
  system_ = nullptr;
}

// ---- scene ---------------------------------------------------------------------------------

void Scene::LayoutChanged(ObjectId object) {
  ++interfaceStamp_;
  // Each object has at most one entry with its latest stamp, so an object that changes repeatedly
  // does not push others out.
  const auto listed = layoutChanges_.begin() + static_cast<std::ptrdiff_t>(layoutChangeCount_);
  auto entry = std::find_if(layoutChanges_.begin(), listed,
                            [object](const LayoutChange& c) { return c.object == object; });
  if (entry == listed) {
    if (layoutChangeCount_ < layoutChanges_.size()) {
      ++layoutChangeCount_;
    } else {
      // The oldest is forgotten: a reader that last looked before it must look at everything.
      entry = std::min_element(
          layoutChanges_.begin(), listed,
          [](const LayoutChange& a, const LayoutChange& b) { return a.stamp < b.stamp; });
      // If stamp 7 is dropped, a reader that stopped at 6 gets null from LayoutChangesSince, while
      // one that stopped at 7 has already seen that change.
      layoutChangesFrom_ = entry->stamp;
    }
  }
  *entry = {object, interfaceStamp_};
}

std::optional<std::span<const Scene::LayoutChange>> Scene::LayoutChangesSince(
    uint64_t since) const {
  if (since < layoutChangesFrom_) return std::nullopt;
  // Holds all kept entries, older ones too and in no order of stamps, so the caller compares each
  // stamp with its own.
  return std::span<const LayoutChange>(layoutChanges_.data(), layoutChangeCount_);
}

Scene::Scene()
    : tasks_(std::make_unique<TaskScheduler>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      delayed_(std::make_unique<DelayedCalls>()) {}

Scene::~Scene() {
  // Coroutine frames and tweens go first, while the objects they refer to still exist.
  tasks_.reset();
  tweens_.reset();
  for (Slot& slot : slots_) {
    SceneObject* o = slot.object.get();
    // Only roots are destroyed here, since Destroy takes the subtree along; slots it has emptied
    // fail the null test.
    if (o && !o->destroyed_ && !o->ParentPtr()) Destroy(o->Handle());
  }
  graveyard_.clear();
}

SceneObject* Scene::Get(ObjectId id) const {
  if (id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  // When an object in slot 3 with generation 0 is destroyed, the slot moves to generation 1, so
  // the id {3, 0} finds nothing even after the slot is reused. An unset id fails the range check
  // above.
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

ObjectRef Scene::NewObject(std::string name, ObjectRef parentRef, bool isTemplate) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  const ObjectId id{index, slot.generation};
  slot.object.reset(new SceneObject(this, id, std::move(name)));
  SceneObject& object = *slot.object;
  SceneObject* parent = parentRef.Get();
  // A parent overrides the argument, so a tree is wholly template or wholly live.
  object.isTemplate_ = parent ? parent->isTemplate_ : isTemplate;
  Link(object, parent);
  // Set directly without hooks, as the new object has no components yet.
  if (!object.isTemplate_) object.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return object.Handle();
}

ObjectRef Scene::CreateObject(std::string name, ObjectRef parent) {
  return NewObject(std::move(name), parent, false);
}

ObjectRef Scene::CreateTemplateObject(std::string name, ObjectRef parent) {
  return NewObject(std::move(name), parent, true);
}

void Scene::Link(SceneObject& child, SceneObject* parent) {
  HierarchyChanged();
  // The kept matrices here and below were worked out through the former parent.
  child.TransformWritten();
  child.parent_ = parent ? parent->Handle() : ObjectRef();
  if (parent) parent->children_.push_back(child.Handle());
}

void Scene::Unlink(SceneObject& child) {
  HierarchyChanged();
  child.TransformWritten();
  if (SceneObject* parent = child.ParentPtr()) std::erase(parent->children_, child.Handle());
  child.parent_ = ObjectRef();
}

std::vector<ObjectRef> Scene::Roots() const {
  std::vector<ObjectRef> roots;
  ForEachRoot([&](const SceneObject& o) { roots.push_back(o.Handle()); });
  return roots;
}

SceneObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const ObjectRef& root : Roots()) {
    if (root->Name() != head) continue;
    // The first root with this name decides: if the rest of the path is missing below it, later
    // roots of the same name are not tried.
    return slash == std::string_view::npos ? root.Get() : root->FindPath(path.substr(slash + 1));
  }
  return nullptr;
}

void Scene::ComponentAdded(Component& component) {
  SceneObject& object = component.Object();
  // Otherwise the component stays asleep until ActivationChanged finds its object active.
  if (!object.isTemplate_ && object.activeInHierarchy_) Awaken(component);
}

void Scene::Awaken(Component& component) {
  // Marked before Awake runs, so a SetEnabled call inside Awake takes effect at once; the
  // NotifyEnabled below then finds nothing left to do.
  component.awoken_ = true;
  liveComponents_.push_back(&component);
  startQueue_.push_back(&component);
  component.Awake();
  // Awake may destroy its own object, and then OnEnable must not follow.
  if (!component.destroyed_) NotifyEnabled(component);
}

void Scene::NotifyEnabled(Component& component) {
  const bool shouldBeOn = component.enabled_ && component.Object().activeInHierarchy_;
  if (shouldBeOn == component.enabledNotified_) return;
  // Stored before the hook runs, so a hook that leads back here does not get the same call twice.
  // It also pairs the hooks: OnDisable comes only after OnEnable.
  component.enabledNotified_ = shouldBeOn;
  if (component.PartOfInterface()) InterfaceChanged();
  if (shouldBeOn)
    component.OnEnable();
  else
    component.OnDisable();
}

void Scene::ActivationChanged(SceneObject& object) {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    if (!c.awoken_) {
      if (object.activeInHierarchy_) Awaken(c);
    } else {
      NotifyEnabled(c);
    }
  }
}

void Scene::Activate(ObjectRef templateRoot, ObjectRef parentRef) {
  SceneObject* root = templateRoot.Get();
  if (!root || !root->isTemplate_ || root->ParentPtr()) return;
  if (SceneObject* p = parentRef.Get()) {
    if (p->isTemplate_) {
      log::Error("scene: cannot place live objects in the template store under '" + p->Path() +
                 "'");
    } else {
      Link(*root, p);
    }
  }
  // The whole tree is marked live before any hook runs. A component that a hook adds to a child
  // would otherwise be taken for part of a template and not awoken.
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->isTemplate_ = false;
    for (const ObjectRef& c : o->children_)
      if (SceneObject* child = c.Get()) stack.push_back(child);
  }
  SceneObject* parent = root->ParentPtr();
  root->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void Scene::Destroy(ObjectRef ref) {
  SceneObject* root = ref.Get();
  if (!root || root->destroyed_) return;
  HierarchyChanged();
  // Collect the subtree and cut every handle to it first, so hooks that run below already
  // see the whole tree as gone.
  std::vector<SceneObject*> doomed;
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    doomed.push_back(o);
    for (const ObjectRef& c : o->children_)
      if (SceneObject* child = c.Get()) stack.push_back(child);
  }
  Unlink(*root);
  for (SceneObject* o : doomed) {
    o->destroyed_ = true;
    Slot& slot = slots_[o->id_.index];
    // Ownership moves to the graveyard, so the raw pointers in `doomed` remain good for the hooks
    // below.
    graveyard_.push_back(std::move(slot.object));
    // Old ids stop matching here, before the slot is offered for reuse.
    ++slot.generation;
    freeSlots_.push_back(o->id_.index);
  }
  for (SceneObject* o : doomed) {
    for (auto& c : o->components_) {
      // Only components that were told they are on get OnDisable, and only awoken ones get
      // OnDestroy. The component is marked destroyed after both.
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
    }
  }
  componentsDirty_ = true;
}

void Scene::DestroyAtEndOfFrame(ObjectRef object) {
  // Queueing an object twice does no harm: Destroy returns early for a handle that is already
  // empty.
  if (object) destroyAtEnd_.push_back(object);
}

ObjectRef Scene::Instantiate(ObjectRef sourceRef, ObjectRef parent) {
  SceneObject* source = sourceRef.Get();
  if (!source) {
    log::Error("scene: cannot copy a destroyed or unset template");
    return {};
  }
  // Maps the slot index of each source object to its copy; the index is enough because lookups
  // start from a live target.
  std::unordered_map<uint32_t, SceneObject*> copies;
  ObjectRef root;
  // The copy is built as a template so that no Awake runs while its references still point into
  // the source. Activate wakes it after the remapping.
  CopyTree(*source, nullptr, copies, root);

  // Point references into the source tree at the matching place in the copy.
  auto remapObject = [&](ObjectRef& ref) {
    SceneObject* target = ref.Get();
    if (!target) return;
    // A target outside the copied tree is not in the map, so the copy goes on sharing it with the
    // source.
    auto it = copies.find(target->id_.index);
    if (it != copies.end()) ref = it->second->Handle();
  };
  auto remapComponent = [&](ComponentRefBase& ref) {
    Component* target = ref.GetBase();
    if (!target) return;
    SceneObject& owner = target->Object();
    auto it = copies.find(owner.id_.index);
    if (it == copies.end()) return;
    // CopyTree adds the clones in source order, so the same index leads to the matching component.
    for (size_t i = 0; i < owner.components_.size(); ++i)
      if (owner.components_[i].get() == target)
        ref = ComponentRefBase(it->second->Handle(), it->second->components_[i].get());
  };
  for (auto& [index, copy] : copies)
    for (auto& c : copy->components_) WalkReferences(*c, remapObject, remapComponent);

  Activate(root, parent);
  return root;
}

void Scene::CopyTree(const SceneObject& source, SceneObject* parent,
                     std::unordered_map<uint32_t, SceneObject*>& copies, ObjectRef& root) {
  ObjectRef copyRef = NewObject(source.name_, parent ? parent->Handle() : ObjectRef(), true);
  SceneObject& copy = *copyRef.Get();
  if (!parent) root = copyRef;
  copies[source.id_.index] = &copy;
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  copy.activeSelf_ = source.activeSelf_;
  copy.localPosition_ = source.localPosition_;
  copy.localEuler_ = source.localEuler_;
  copy.localScale_ = source.localScale_;
  // The transform was written past the setters, so the kept matrix has to be dropped by hand.
  copy.TransformWritten();
  for (auto& c : source.components_) {
    if (c->destroyed_) continue;
    // The copy is still a template, so this stores the clone without waking it.
    copy.AddComponent(c->Clone());
  }
  // Copy the child list first: slots_ may grow while we recurse.
  auto children = source.children_;
  for (const ObjectRef& child : children)
    if (SceneObject* c = child.Get()) CopyTree(*c, &copy, copies, root);
}

void Scene::BeginFrame(float deltaTime) {
  clock_.deltaTime = deltaTime;
  // Summed as a double, so small steps are not lost to rounding once the total grows large.
  clock_.time += static_cast<double>(deltaTime);
  ++clock_.frameCount;
}

void Scene::RunStarts() {
  // The two queues trade buffers, so components that wait inactive (a stage's hidden panels)
  // cost no allocation per frame.
  startRunning_.swap(startQueue_);
  // Components awoken by a Start in this loop land in startQueue_, so they wait for the next call
  // and the list being walked does not change.
  for (Component* c : startRunning_) {
    if (c->destroyed_) continue;
    if (!c->enabled_ || !c->Object().activeInHierarchy_) {
      startQueue_.push_back(c);  // starts when it first becomes active and enabled
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startRunning_.clear();
}

void Scene::RunUpdates() {
  // The count is taken first, so components added by an Update wait for the next call. The loop
  // uses indexes because adding may move the array.
  const size_t count = liveComponents_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = liveComponents_[i];
    if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->Object().activeInHierarchy_) continue;
    c->Update();
  }
}

void Scene::RunTasksAndTweens() {
  tasks_->ResumeFrame();
  tweens_->Advance(clock_.deltaTime);
  delayed_->RunDue(clock_.time);
}

void Scene::EndFrame() {
  // Hooks of destroyed objects may destroy more; loop until nothing is left pending.
  while (!destroyAtEnd_.empty()) {
    // Destroy may queue more objects through its hooks, so the list is moved out and not walked in
    // place.
    auto pending = std::move(destroyAtEnd_);
    destroyAtEnd_.clear();
    for (ObjectRef& o : pending) Destroy(o);
  }
  // Must run before the graveyard is cleared: the filters read destroyed_ through raw pointers to
  // components the graveyard still owns.
  if (componentsDirty_) {
    std::erase_if(liveComponents_, [](Component* c) { return c->destroyed_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    componentsDirty_ = false;
  }
  graveyard_.clear();
}

}  // namespace rw
