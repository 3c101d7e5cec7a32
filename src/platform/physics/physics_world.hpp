#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"
#include "platform/scene/system_registration.hpp"

class b2DynamicTree;

namespace rw {

class Scene;

// The first collider a ray meets.
struct RayHit {
  Ref<Collider2D> collider;
  ObjectRef object;  // the collider's scene object
  Vec2 point;        // world units
  Vec2 normal;       // of the surface hit, facing the ray
  float distance = 0;
};

// Plain data for the debug overlay, in world units.
struct PhysicsDebugView {
  struct Collider {
    ObjectRef object;
    bool sensor = false;
    bool kinematic = false;  // belongs to an enabled kinematic body
    bool circle = false;
    std::vector<Vec2> outline;  // polygon corners in path order
    Vec2 center;                // circle
    float radius = 0;           // circle
  };
  struct Ray {
    Vec2 origin;
    Vec2 end;  // the hit point, or the far end when nothing was hit
    bool hit = false;
  };
  struct Pair {
    ObjectRef a;
    ObjectRef b;
    bool sensor = false;
    Vec2 point;
  };
  std::vector<Collider> colliders;
  std::vector<Ray> rays;  // cast since the current frame began
  std::vector<Pair> pairs;
};

// 2D physics on Box2D's collision layer (dynamic AABB tree, convex shapes, GJK overlap,
// manifolds, ray casts). Nothing in the game needs a physical response, and Box2D's world
// only reports pairs with a dynamic body and has no "stay", so the world keeps its own list
// of touching pairs instead: every fixed step it moves kinematic bodies by their velocity,
// copies every changed transform and outline into the tree, queries the tree around each
// collider of a kinematic body, tests the candidates' exact shapes, and compares the
// touching pairs with the previous step's. Notifications then go to every active and
// enabled component of both objects: ends first, then begins, then stays, each in the
// order the colliders were registered. A pair touches when the outlines overlap or meet;
// two colliders that are both static (no body, or a static one) never touch, nor do two
// of the same body. A collider that is disabled or destroyed leaves at once (rays no
// longer see it); its pairs end on the next step, and nothing is delivered to a component
// of a destroyed object.
class PhysicsWorld : public FrameSystem {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  // Longer rays are cut to this length.
  static constexpr float kMaxRayLength = 1.0e5f;

  // Registers itself as the scene's physics system and takes in the colliders and bodies
  // that are already active. Must not outlive the scene (declare it after the scene).
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void BeginFrame() override;
  void FixedStep(float step) override;

  // The first collider on a layer in `layerMask` (bit i for layer i) along the ray from
  // `origin` in `direction`, at most `maxDistance` away. Triggers are hit like solid
  // colliders. A ray that starts inside (or on the edge of) a collider hits that one at
  // distance 0, with the normal facing back along the ray. Sees the transforms and
  // outlines as they are now, not as of the last step.
  std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float maxDistance,
                                uint32_t layerMask = kAllLayers);

  PhysicsDebugView DebugView() const;
  // Pairs that touched at the last step.
  size_t TouchingCount() const;

 private:
  friend class Collider2D;
  friend class RigidBody2D;
  struct Proxy;
  struct Pair;
  struct Candidate;
  class CandidateQuery;
  class PointQuery;
  class RayQuery;

  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);
  void Register(RigidBody2D& body);
  void Unregister(RigidBody2D& body);
  void BodyChanged(const RigidBody2D& body);

  void MoveBodies(float step);
  // Brings the colliders on the layers in `layerMask` up to date with their objects.
  void Sync(uint32_t layerMask = kAllLayers);
  void Attach(Proxy& proxy);
  void Place(Proxy& proxy, uint32_t slot, const Affine2& world, bool outlineChanged);
  void Turn(Proxy& proxy, const Affine2& world, bool outlineChanged);
  void Reshape(Proxy& proxy);
  void LeaveTree(Proxy& proxy);
  void Requery(Proxy& proxy, uint32_t slot);
  void FindCandidates();
  void FindTouching();
  void Drop(size_t candidate);
  void Compare();
  void DeliverEnd(const Pair& pair);
  void DeliverTouching(int kind, size_t index);
  void DeliverSide(int kind, bool sensor, uint32_t own, uint32_t other, Vec2 point, Vec2 normal);
  bool Live(uint32_t slot, uint32_t serial) const;
  static void ResetSlot(Proxy& proxy);

  Scene& scene_;
  std::unique_ptr<b2DynamicTree> tree_;
  SystemRegistration registration_;
  std::vector<Proxy> proxies_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> retired_;  // left since the last step; freed after its ends
  std::vector<uint32_t> leaving_;  // the retired slots being freed by this step
  std::vector<RigidBody2D*> bodies_;
  std::vector<Pair> touching_;  // sorted by serials
  std::vector<Pair> current_;
  // What Compare found, delivered in this order: pairs that parted, then pairs that met, then
  // pairs still touching (indices into touching_), each in pair order.
  std::vector<Pair> ended_;
  std::vector<size_t> begun_;
  std::vector<size_t> stayed_;
  std::vector<Candidate> candidates_;
  // Keys of candidates_, sorted; vectors rather than a hash set so that steady steps do not
  // allocate.
  std::vector<uint64_t> candidateKeys_;
  std::vector<Candidate> fresh_;       // found this step, not yet candidates
  std::vector<uint64_t> keyScratch_;   // the next candidateKeys_
  std::vector<uint64_t> droppedKeys_;  // candidates that parted this step
  std::vector<uint32_t> moved_;        // slots whose tree bounds were rebuilt since the last search
  std::vector<uint32_t> found_;
  std::vector<PhysicsDebugView::Ray> rays_;
  ColliderGeometry geometry_;
  // Bodies found on objects during this Sync: many colliders on one object share one look
  // through its components.
  struct BodyLookup {
    uint64_t object = 0;  // OwnerKey of the object, 0 for an empty entry
    RigidBody2D* body = nullptr;
  };
  std::array<BodyLookup, 8> bodyLookups_{};
  size_t nextBodyLookup_ = 0;
  RigidBody2D* BodyOn(const SceneObject& object);
  uint32_t nextSerial_ = 1;
  uint64_t searches_ = 0;  // pair searches so far (see Proxy::changed)
  // Objects whose body came, went or changed type since the last sync.
  std::vector<ObjectId> reattachBelow_;
};

}  // namespace rw
