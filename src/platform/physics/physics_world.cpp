#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/log/log.hpp"
#include "platform/physics/convex_pieces.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

namespace {

// Delivery order within a step.
enum Kind { kEnd, kBegin, kStay };

constexpr size_t kMaxRaysKept = 256;
// How far a collider's tree box reaches past its tight box when it goes back into the tree, in
// steps of its last motion: ahead of the motion, and to every side.
constexpr float kAheadReach = 12;
constexpr float kSideReach = 2;
// World units: far beyond the few millionths within which Box2D counts two outlines as
// meeting, and beyond float error at the size of a stage.
constexpr float kClearlyApart = 1e-3f;

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
  return {v.x, v.y};
}

bool SameAffine(const Affine2& m, const Affine2& n) {
  return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}

bool Finite(const Affine2& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

uint64_t OwnerKey(const SceneObject& bodyObject) {
  const ObjectId id = bodyObject.Handle().Id();
  return (static_cast<uint64_t>(id.index) << 32 | id.generation) + 1;
}

void* SlotData(uint32_t slot) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(slot) + 1);
}
uint32_t SlotOf(void* data) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data) - 1);
}

}  // namespace

struct PhysicsWorld::Proxy {
  // What the pair search reads for every candidate comes first.
  uint32_t serial = 0;  // 0 while the slot is free
  bool retired = false;
  bool moving = false;
  bool trigger = false;  // the collider's, as of its last placing
  int32 treeId = -1;
  uint64_t ownerKey = 0;  // the body's object, 0 without a body
  // The pair search's count when the shape, place or trigger flag last changed: a pair of two
  // colliders that have not changed since it was tested touches as it did then.
  uint64_t changed = 0;
  b2AABB aabb{};
  b2AABB fat{};                    // the tree's box, while in the tree
  Collider2D* collider = nullptr;  // null once retired
  ComponentRefBase colliderRef;
  ObjectRef object;
  std::string retiredName;  // kept for the ends delivered after the object is gone
  std::string retiredTag;

  static constexpr int kChain = 8;
  ObjectId ancestors[kChain];  // the parents when the body was last looked up
  int ancestorCount = -1;      // -1: look up on every step (no lookup yet, or a deep tree)
  bool bodyEnabled = true;
  bool attachDirty = true;

  bool placed = false;
  uint32_t geometryVersion = 0;
  bool badShapeLogged = false;
  Affine2 world;
  float shape[4] = {1, 0, 0, 1};  // the world matrix without its rotation: scale and shear
  b2Transform xf{b2Vec2(0, 0), b2Rot(0)};
  // The shapes' box turned by xf.q about the origin (a circle's: its turned centre, twice).
  b2AABB turned{};
  bool circle = false;
  b2CircleShape circleShape;
  std::vector<b2PolygonShape> pieces;
  bool hasShape = false;
  bool queued = false;
  // The contact hooks the object's components override, as of the scene's hierarchy stamp
  // (which moves whenever an object gains a component): an object with none of a kind is not
  // looked through for it.
  uint8_t hooks = 0;
  uint64_t hooksStamp = ~uint64_t{0};  // waits in moved_ to look for new neighbours

  bool InTree() const { return treeId >= 0; }
  int PieceCount() const { return circle ? 1 : static_cast<int>(pieces.size()); }
  const b2Shape& Piece(int i) const {
    return circle ? static_cast<const b2Shape&>(circleShape) : pieces[static_cast<size_t>(i)];
  }
};

struct PhysicsWorld::Pair {
  uint32_t serialA = 0;  // serialA < serialB
  uint32_t serialB = 0;
  uint32_t slotA = 0;
  uint32_t slotB = 0;
  bool sensor = false;
  bool announcedA = false;  // the begin reached side A, so it is owed an end
  bool announcedB = false;
  Vec2 point;   // solid: a contact point; sensor: the middle of the overlap's bounds
  Vec2 normal;  // from A toward B

  bool operator<(const Pair& o) const {
    if (serialA != o.serialA) return serialA < o.serialA;
    if (serialB != o.serialB) return serialB < o.serialB;
    return sensor < o.sensor;
  }
};

// Two colliders whose enlarged tree bounds overlap: tested exactly on every step until the
// bounds part, as Box2D's contact list does, so that the tree is only searched around the
// colliders that moved out of their bounds.
struct PhysicsWorld::Candidate {
  uint32_t slotA = 0;
  uint32_t slotB = 0;
  uint32_t serialA = 0;  // serialA < serialB
  uint32_t serialB = 0;
  uint64_t Key() const { return static_cast<uint64_t>(serialA) << 32 | serialB; }
  // The last exact test: the pair search's count then (0: none yet), and what it found.
  uint64_t tested = 0;
  bool touching = false;
  Vec2 point;
  Vec2 normal;
};

// ---- registration -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), tree_(std::make_unique<b2DynamicTree>()) {
  registration_ = scene_.Register(*this);
  scene_.ForEachComponent([this](Component& c) {
    if (!c.IsActiveAndEnabled()) return;
    if (auto* collider = dynamic_cast<Collider2D*>(&c))
      Register(*collider);
    else if (auto* body = dynamic_cast<RigidBody2D*>(&c))
      Register(*body);
  });
}

PhysicsWorld::~PhysicsWorld() {
  for (Proxy& p : proxies_)
    if (p.collider) p.collider->link_.Reset();
  for (RigidBody2D* b : bodies_) b->link_.Reset();
}

void PhysicsWorld::Register(Collider2D& collider) {
  if (collider.link_.Linked()) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  Proxy& p = proxies_[slot];
  ResetSlot(p);
  p.serial = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
  p.collider = &collider;
  p.colliderRef = ComponentRefBase(collider.ObjectHandle(), &collider);
  p.object = collider.ObjectHandle();
  collider.link_.world = this;
  collider.link_.slot = slot;
}

void PhysicsWorld::Unregister(Collider2D& collider) {
  const uint32_t slot = collider.link_.slot;
  collider.link_.Reset();
  Proxy& p = proxies_[slot];
  LeaveTree(p);
  // During a destroy the handles already read empty, but the object itself is still there.
  p.retiredName = collider.Object().Name();
  p.retiredTag = collider.Object().Tag();
  p.collider = nullptr;
  p.retired = true;
  p.pieces.clear();
  retired_.push_back(slot);
}

void PhysicsWorld::Register(RigidBody2D& body) {
  if (body.link_.Linked()) return;
  body.link_.world = this;
  body.link_.slot = static_cast<uint32_t>(bodies_.size());
  bodies_.push_back(&body);
  BodyChanged(body);
}

void PhysicsWorld::Unregister(RigidBody2D& body) {
  const uint32_t slot = body.link_.slot;
  body.link_.Reset();
  bodies_[slot] = bodies_.back();
  bodies_[slot]->link_.slot = slot;
  bodies_.pop_back();
  BodyChanged(body);
}

void PhysicsWorld::BodyChanged(const RigidBody2D& body) {
  // During a destroy the handles already read empty, but the object and its id are there.
  reattachBelow_.push_back(body.Object().Handle().Id());
}

bool PhysicsWorld::Live(uint32_t slot, uint32_t serial) const {
  const Proxy& p = proxies_[slot];
  return p.serial == serial && !p.retired;
}

// ---- placing shapes in the tree ----------------------------------------------------------

void PhysicsWorld::MoveBodies(float step) {
  for (RigidBody2D* b : bodies_) {
    const Vec2 v = b->Velocity();
    if (b->IsKinematic() && (v.x != 0 || v.y != 0)) b->SetPosition(b->Position() + v * step);
  }
}

namespace {

// Records the parent chain; true when it differs from the recorded one.
bool AncestorsChanged(const SceneObject& object, ObjectId* ids, int& count, int capacity) {
  bool changed = count < 0;
  int n = 0;
  for (SceneObject* o = object.Parent().Get(); o; o = o->Parent().Get(), ++n) {
    if (n == capacity) {
      count = -1;
      return true;
    }
    const ObjectId id = o->Handle().Id();
    if (n >= count || !(ids[n] == id)) changed = true;
    ids[n] = id;
  }
  if (n != count) changed = true;
  count = n;
  return changed;
}

}  // namespace

RigidBody2D* PhysicsWorld::BodyOn(const SceneObject& object) {
  const uint64_t key = OwnerKey(object);
  for (const BodyLookup& l : bodyLookups_)
    if (l.object == key) return l.body;
  RigidBody2D* body = object.GetComponent<RigidBody2D>();
  bodyLookups_[nextBodyLookup_] = {key, body};
  nextBodyLookup_ = (nextBodyLookup_ + 1) % bodyLookups_.size();
  return body;
}

void PhysicsWorld::Attach(Proxy& p) {
  p.attachDirty = false;
  RigidBody2D* body = nullptr;
  for (SceneObject* o = &p.collider->Object(); o && !body; o = o->Parent().Get()) body = BodyOn(*o);
  p.ownerKey = body ? OwnerKey(body->Object()) : 0;
  p.bodyEnabled = !body || body->Enabled();
  p.moving = body && body->Enabled() && body->IsKinematic();
  // Pairs that could not touch before may now: look for them again.
  if (p.InTree()) Requery(p, static_cast<uint32_t>(&p - proxies_.data()));
}

void PhysicsWorld::Sync(uint32_t layerMask) {
  bodyLookups_.fill({});  // components may have come and gone since the last step
  if (!reattachBelow_.empty()) {
    // A body that came, went or changed its type matters to the colliders on its object and
    // below it (as of their last look up the parents; one moved since looks again anyway).
    for (Proxy& p : proxies_) {
      if (!p.collider || p.attachDirty) continue;
      const ObjectId own = p.object.Id();
      for (const ObjectId id : reattachBelow_) {
        if (p.ancestorCount < 0 || own == id ||
            std::find(p.ancestors, p.ancestors + p.ancestorCount, id) !=
                p.ancestors + p.ancestorCount) {
          p.attachDirty = true;
          break;
        }
      }
    }
    reattachBelow_.clear();
  }
  const auto syncOne = [this](Proxy& p, uint32_t slot) {
    // A re-parented collider may now belong to another body.
    if (AncestorsChanged(p.collider->Object(), p.ancestors, p.ancestorCount, Proxy::kChain))
      p.attachDirty = true;
    if (p.attachDirty) Attach(p);
    if (!p.bodyEnabled) {
      LeaveTree(p);
      p.placed = false;
      return;
    }
    const Affine2 world = p.collider->Object().LocalToWorld();
    const bool outlineChanged = !p.placed || p.geometryVersion != p.collider->GeometryVersion();
    if (!outlineChanged && SameAffine(world, p.world)) return;
    Place(p, slot, world, outlineChanged);
  };
  if (layerMask == kAllLayers) {
    for (uint32_t slot = 0; slot < proxies_.size(); ++slot)
      if (proxies_[slot].collider) syncOne(proxies_[slot], slot);
    return;
  }
  for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
    Proxy& p = proxies_[slot];
    // Left for the next step: a query for these layers passes over the others whatever their
    // place.
    if (p.collider && ((layerMask >> p.collider->Object().Layer()) & 1u)) syncOne(p, slot);
  }
}

void PhysicsWorld::Place(Proxy& p, uint32_t slot, const Affine2& m, bool outlineChanged) {
  // Moved without turning, scaling or a new outline (a dragged hand and what it carries):
  // the rotation, the shapes and the box about the collider's origin stand.
  const bool moved = !outlineChanged && m.a == p.world.a && m.b == p.world.b && m.c == p.world.c &&
                     m.d == p.world.d;
  p.placed = true;
  p.world = m;
  p.changed = searches_;
  p.trigger = p.collider->IsTrigger();
  if (!Finite(m)) {
    if (!p.badShapeLogged)
      log::Error("physics: the collider on '" + p.collider->Object().Path() +
                 "' has a transform that is not finite; it takes no part in contacts");
    p.badShapeLogged = true;
    p.hasShape = false;
    LeaveTree(p);
    return;
  }
  const b2AABB before = p.aabb;
  if (moved) {
    p.xf.p.Set(m.tx, m.ty);
  } else {
    Turn(p, m, outlineChanged);
  }
  if (!p.hasShape) {
    LeaveTree(p);
    return;
  }
  // As ComputeAABB has it: the turned centre or corners plus the position.
  if (p.circle) {
    const b2Vec2 c = p.xf.p + p.turned.lowerBound;
    const float r = p.circleShape.m_radius;
    p.aabb.lowerBound.Set(c.x - r, c.y - r);
    p.aabb.upperBound.Set(c.x + r, c.y + r);
  } else if (moved) {
    p.aabb.lowerBound = p.turned.lowerBound + p.xf.p;
    p.aabb.upperBound = p.turned.upperBound + p.xf.p;
  } else {
    b2AABB box;
    p.Piece(0).ComputeAABB(&p.aabb, p.xf, 0);
    for (int i = 1; i < p.PieceCount(); ++i) {
      p.Piece(i).ComputeAABB(&box, p.xf, 0);
      p.aabb.Combine(box);
    }
  }
  if (!p.InTree()) {
    p.treeId = tree_->CreateProxy(p.aabb, SlotData(slot));
    p.fat = tree_->GetFatAABB(p.treeId);
    Requery(p, slot);
    return;
  }
  if (p.fat.Contains(p.aabb)) return;
  // Out of its tree box: back in with a box that runs well ahead of the motion (a dragged
  // hand, the rope behind it) and a little to its sides, so that a collider that keeps moving
  // is put back every dozen steps or so rather than every few. The motion is that of the
  // box's leading edges: a rope segment swinging about its fixed end moves at the speed of its
  // moving end. Pairs come only from exact overlaps of the tight boxes, so the width of the
  // tree's box changes what is tested, never what touches.
  const auto lead = [](float low, float high) {
    return std::abs(low) > std::abs(high) ? low : high;
  };
  const b2Vec2 motion(
      lead(p.aabb.lowerBound.x - before.lowerBound.x, p.aabb.upperBound.x - before.upperBound.x),
      lead(p.aabb.lowerBound.y - before.lowerBound.y, p.aabb.upperBound.y - before.upperBound.y));
  const float side = kSideReach * std::max(std::abs(motion.x), std::abs(motion.y));
  b2AABB wide;
  wide.lowerBound = p.aabb.lowerBound - b2Vec2(side, side);
  wide.upperBound = p.aabb.upperBound + b2Vec2(side, side);
  const b2Vec2 ahead = kAheadReach * motion;
  (ahead.x < 0 ? wide.lowerBound.x : wide.upperBound.x) += ahead.x;
  (ahead.y < 0 ? wide.lowerBound.y : wide.upperBound.y) += ahead.y;
  tree_->MoveProxy(p.treeId, wide, b2Vec2(0, 0));
  p.fat = tree_->GetFatAABB(p.treeId);
  Requery(p, slot);
}

// Box2D transforms carry no scale: the rotation goes to the transform, the rest of the matrix
// (scale, shear, mirror) into the shapes, which are rebuilt when that part or the outline
// changed. Keeps the rotated shapes' box about the origin for moves that do not turn.
void PhysicsWorld::Turn(Proxy& p, const Affine2& m, bool outlineChanged) {
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  b2Rot q;
  q.SetIdentity();
  if (sx > 0) {
    q.c = m.a / sx;
    q.s = m.b / sx;
  }
  const float s[4] = {q.c * m.a + q.s * m.b, q.c * m.c + q.s * m.d, -q.s * m.a + q.c * m.b,
                      -q.s * m.c + q.c * m.d};
  bool reshape = outlineChanged;
  for (int i = 0; i < 4 && !reshape; ++i)
    reshape = std::abs(s[i] - p.shape[i]) > 1e-6f * (1 + std::abs(s[i]));
  p.xf = b2Transform(b2Vec2(m.tx, m.ty), q);
  if (reshape) {
    std::copy(s, s + 4, p.shape);
    p.geometryVersion = p.collider->GeometryVersion();
    Reshape(p);
  }
  if (!p.hasShape) return;
  if (p.circle) {
    p.turned.lowerBound = b2Mul(q, p.circleShape.m_p);  // the turned centre
    p.turned.upperBound = p.turned.lowerBound;
    return;
  }
  // Polygon pieces have no radius (BuildConvexPieces).
  b2Vec2 lower(b2_maxFloat, b2_maxFloat), upper(-b2_maxFloat, -b2_maxFloat);
  for (const b2PolygonShape& piece : p.pieces)
    for (int32 i = 0; i < piece.m_count; ++i) {
      const b2Vec2 v = b2Mul(q, piece.m_vertices[i]);
      lower = b2Min(lower, v);
      upper = b2Max(upper, v);
    }
  p.turned.lowerBound = lower;
  p.turned.upperBound = upper;
}

void PhysicsWorld::Requery(Proxy& p, uint32_t slot) {
  if (p.queued) return;
  p.queued = true;
  moved_.push_back(slot);
}

void PhysicsWorld::Reshape(Proxy& p) {
  ColliderGeometry& g = geometry_;  // reused: rope outlines change every frame
  p.collider->Geometry(g);
  auto apply = [&p](Vec2 v) {
    return Vec2{p.shape[0] * v.x + p.shape[1] * v.y, p.shape[2] * v.x + p.shape[3] * v.y};
  };
  p.circle = g.circle;
  p.hasShape = false;
  std::string problem;
  if (g.circle) {
    const float scale = std::max(std::sqrt(p.shape[0] * p.shape[0] + p.shape[2] * p.shape[2]),
                                 std::sqrt(p.shape[1] * p.shape[1] + p.shape[3] * p.shape[3]));
    const float radius = g.radius * scale;
    if (radius > 0 && std::isfinite(radius)) {
      p.circleShape.m_p = ToB2(apply(g.center));
      p.circleShape.m_radius = radius;
      p.hasShape = true;
    } else {
      problem = "has radius " + std::to_string(g.radius) + " at scale " + std::to_string(scale);
    }
  } else if (!g.points.empty()) {
    const size_t corners = g.points.size();
    for (Vec2& v : g.points) v = apply(v);
    switch (BuildConvexPieces(g.points, p.pieces)) {
      case PiecesResult::Ok:
        p.hasShape = true;
        break;
      case PiecesResult::Degenerate:
        problem = "has no area (" + std::to_string(corners) + " corners)";
        break;
      case PiecesResult::SelfCrossing:
        problem = "has a path that crosses itself";
        break;
    }
  }
  if (!problem.empty() && !p.badShapeLogged) {
    p.badShapeLogged = true;
    log::Error("physics: " + std::string(p.collider->TypeName()) + " on '" +
               p.collider->Object().Path() + "' " + problem + "; it takes no part in contacts");
  }
}

void PhysicsWorld::LeaveTree(Proxy& p) {
  if (!p.InTree()) return;
  tree_->DestroyProxy(p.treeId);
  p.treeId = -1;
}

// ---- touching pairs ----------------------------------------------------------------------

class PhysicsWorld::CandidateQuery {
 public:
  CandidateQuery(const b2DynamicTree& tree, std::vector<uint32_t>& out) : tree_(tree), out_(out) {}
  bool QueryCallback(int32 proxyId) {
    out_.push_back(SlotOf(tree_.GetUserData(proxyId)));
    return true;
  }

 private:
  const b2DynamicTree& tree_;
  std::vector<uint32_t>& out_;
};

namespace {

// The tests below run for every candidate pair on every step, and which way they go changes
// from pair to pair: they combine their conditions with & and | rather than && and || so that
// they compile without branches.

// Whether the two colliders' rules let them touch at all.
bool MayTouch(const auto& a, const auto& b) {
  return (a.moving | b.moving) & !((a.ownerKey != 0) & (a.ownerKey == b.ownerKey));
}

// b2TestOverlap for boxes, the same comparisons.
bool BoxesOverlap(const b2AABB& a, const b2AABB& b) {
  const b2Vec2 d1 = b.lowerBound - a.upperBound;
  const b2Vec2 d2 = a.lowerBound - b.upperBound;
  return !((d1.x > 0) | (d1.y > 0) | (d2.x > 0) | (d2.y > 0));
}

// The largest distance from p's sides to q's nearest corner, with q's corners in p's frame
// through qToP (or the first above kClearlyApart): positive when a side of p separates them by
// that much, negative when every side of p has q's outline at least that far inside.
float SideSeparation(const b2PolygonShape& p, const b2PolygonShape& q, const b2Transform& qToP) {
  b2Vec2 corners[b2_maxPolygonVertices];
  for (int32 j = 0; j < q.m_count; ++j) corners[j] = b2Mul(qToP, q.m_vertices[j]);
  float largest = -b2_maxFloat;
  for (int32 i = 0; i < p.m_count; ++i) {
    float nearest = b2_maxFloat;
    for (int32 j = 0; j < q.m_count; ++j)
      nearest = std::min(nearest, b2Dot(p.m_normals[i], corners[j] - p.m_vertices[i]));
    if (nearest > kClearlyApart) return nearest;  // apart: the rest cannot change the answer
    largest = std::max(largest, nearest);
  }
  return largest;
}

// Box2D's overlap test (outlines that meet within a few millionths count), settled without
// its iterative distance search for two polygons clearly apart or clearly overlapping: for
// convex outlines without radius, a side of either that separates them by more than
// kClearlyApart puts them further apart than that, and when no side of either comes within
// kClearlyApart of separating them they overlap by more than that. Only pairs near meeting
// take the search, so the answer is the search's.
bool PiecesOverlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b,
                   const b2Transform& xfB) {
  if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_polygon && a.m_radius == 0 &&
      b.m_radius == 0) {
    const auto& pa = static_cast<const b2PolygonShape&>(a);
    const auto& pb = static_cast<const b2PolygonShape&>(b);
    const float ab = SideSeparation(pa, pb, b2MulT(xfA, xfB));
    if (ab > kClearlyApart) return false;
    const float ba = SideSeparation(pb, pa, b2MulT(xfB, xfA));
    if (ba > kClearlyApart) return false;
    if (ab < -kClearlyApart && ba < -kClearlyApart) return true;
  }
  return b2TestOverlap(&a, 0, &b, 0, xfA, xfB);
}

// Exact overlap of two colliders' pieces, meeting outlines included.
bool Overlap(const auto& a, const auto& b) {
  for (int i = 0; i < a.PieceCount(); ++i)
    for (int j = 0; j < b.PieceCount(); ++j)
      if (PiecesOverlap(a.Piece(i), a.xf, b.Piece(j), b.xf)) return true;
  return false;
}

// Box2D's manifold of two pieces: whether they touch, a contact point and the normal from a
// toward b.
bool Manifold(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB,
              Vec2& point, Vec2& normal) {
  b2Manifold manifold;
  manifold.pointCount = 0;
  bool flip = false;
  const bool circleA = a.GetType() == b2Shape::e_circle;
  const bool circleB = b.GetType() == b2Shape::e_circle;
  if (circleA && circleB) {
    b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(&a), xfA,
                     static_cast<const b2CircleShape*>(&b), xfB);
  } else if (circleB) {
    b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&a), xfA,
                              static_cast<const b2CircleShape*>(&b), xfB);
  } else if (circleA) {
    flip = true;
    b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&b), xfB,
                              static_cast<const b2CircleShape*>(&a), xfA);
  } else {
    b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(&a), xfA,
                      static_cast<const b2PolygonShape*>(&b), xfB);
  }
  if (manifold.pointCount == 0) return false;
  b2WorldManifold wm;
  if (flip)
    wm.Initialize(&manifold, xfB, b.m_radius, xfA, a.m_radius);
  else
    wm.Initialize(&manifold, xfA, a.m_radius, xfB, b.m_radius);
  b2Vec2 sum(0, 0);
  for (int i = 0; i < manifold.pointCount; ++i) sum += wm.points[i];
  point = FromB2(sum) / static_cast<float>(manifold.pointCount);
  normal = flip ? -FromB2(wm.normal) : FromB2(wm.normal);
  return true;
}

bool SolidContact(const auto& a, const auto& b, Vec2& point, Vec2& normal) {
  for (int i = 0; i < a.PieceCount(); ++i)
    for (int j = 0; j < b.PieceCount(); ++j)
      if (Manifold(a.Piece(i), a.xf, b.Piece(j), b.xf, point, normal)) return true;
  return false;
}

// Whether two colliders whose tight boxes overlap touch; where (a sensor pair: the middle of
// the boxes' overlap) and, for solid ones, the normal from a toward b.
bool Touch(const auto& a, const auto& b, bool sensor, Vec2& point, Vec2& normal) {
  if (!sensor) return SolidContact(a, b, point, normal);
  if (!Overlap(a, b)) return false;
  b2AABB overlap;
  overlap.lowerBound = b2Max(a.aabb.lowerBound, b.aabb.lowerBound);
  overlap.upperBound = b2Min(a.aabb.upperBound, b.aabb.upperBound);
  point = FromB2(overlap.GetCenter());
  return true;
}

}  // namespace

void PhysicsWorld::FindCandidates() {
  fresh_.clear();
  for (uint32_t slot : moved_) {
    Proxy& m = proxies_[slot];
    m.queued = false;
    if (!m.collider || !m.InTree()) continue;
    found_.clear();
    CandidateQuery query(*tree_, found_);
    tree_->Query(&query, m.fat);
    for (uint32_t otherSlot : found_) {
      const Proxy& o = proxies_[otherSlot];
      if (otherSlot == slot || !MayTouch(m, o)) continue;
      const bool mFirst = m.serial < o.serial;
      Candidate c{mFirst ? slot : otherSlot, mFirst ? otherSlot : slot,
                  mFirst ? m.serial : o.serial, mFirst ? o.serial : m.serial};
      if (!std::binary_search(candidateKeys_.begin(), candidateKeys_.end(), c.Key()))
        fresh_.push_back(c);
    }
  }
  moved_.clear();
  if (fresh_.empty()) return;
  // A pair found from both of its colliders is one candidate.
  const auto byKey = [](const Candidate& x, const Candidate& y) { return x.Key() < y.Key(); };
  std::sort(fresh_.begin(), fresh_.end(), byKey);
  fresh_.erase(
      std::unique(fresh_.begin(), fresh_.end(),
                  [](const Candidate& x, const Candidate& y) { return x.Key() == y.Key(); }),
      fresh_.end());
  keyScratch_.clear();
  size_t k = 0;
  for (const Candidate& c : fresh_) {
    while (k < candidateKeys_.size() && candidateKeys_[k] < c.Key())
      keyScratch_.push_back(candidateKeys_[k++]);
    keyScratch_.push_back(c.Key());
    candidates_.push_back(c);
  }
  keyScratch_.insert(keyScratch_.end(), candidateKeys_.begin() + static_cast<std::ptrdiff_t>(k),
                     candidateKeys_.end());
  candidateKeys_.swap(keyScratch_);
}

void PhysicsWorld::FindTouching() {
  FindCandidates();
  ++searches_;
  current_.clear();
  droppedKeys_.clear();
  for (size_t i = 0; i < candidates_.size();) {
    Candidate& c = candidates_[i];
    const Proxy& a = proxies_[c.slotA];
    const Proxy& b = proxies_[c.slotB];
    const bool live = (a.serial == c.serialA) & (b.serial == c.serialB) & !(a.retired | b.retired) &
                      ((a.treeId | b.treeId) >= 0);
    // Neither moved nor changed shape since the last test: the tree boxes still overlap and
    // the exact answer stands.
    const bool unchanged = (a.changed < c.tested) & (b.changed < c.tested);
    if (!live || !(unchanged || BoxesOverlap(a.fat, b.fat))) {
      Drop(i);
      continue;
    }
    ++i;
    if (!MayTouch(a, b)) continue;
    const bool sensor = a.trigger | b.trigger;
    if (!unchanged) {
      c.tested = searches_;
      c.touching = BoxesOverlap(a.aabb, b.aabb) && Touch(a, b, sensor, c.point, c.normal);
    }
    if (!c.touching) continue;
    Pair& pair = current_.emplace_back();
    pair.serialA = c.serialA;
    pair.serialB = c.serialB;
    pair.slotA = c.slotA;
    pair.slotB = c.slotB;
    pair.sensor = sensor;
    pair.point = c.point;
    if (!sensor) pair.normal = c.normal;
  }
  if (!droppedKeys_.empty()) {
    std::sort(droppedKeys_.begin(), droppedKeys_.end());
    std::erase_if(candidateKeys_, [this](uint64_t key) {
      return std::binary_search(droppedKeys_.begin(), droppedKeys_.end(), key);
    });
  }
  std::sort(current_.begin(), current_.end());
}

// Candidate i parted or lost a collider: out of the list (the last one takes its place) and
// its key out of the keys once the search is over.
void PhysicsWorld::Drop(size_t i) {
  droppedKeys_.push_back(candidates_[i].Key());
  candidates_[i] = candidates_.back();
  candidates_.pop_back();
}

void PhysicsWorld::Compare() {
  // Ends first: a hand that leaves one wall and meets the next in the same step must end up
  // touching. Then begins, then stays, each kind in pair order.
  ended_.clear();
  begun_.clear();
  stayed_.clear();
  size_t i = 0, j = 0;
  while (i < touching_.size() || j < current_.size()) {
    if (j == current_.size() || (i < touching_.size() && touching_[i] < current_[j])) {
      ended_.push_back(touching_[i++]);
    } else if (i == touching_.size() || current_[j] < touching_[i]) {
      begun_.push_back(j++);
    } else {
      current_[j].announcedA = touching_[i].announcedA;
      current_[j].announcedB = touching_[i].announcedB;
      stayed_.push_back(j++);
      ++i;
    }
  }
  touching_.swap(current_);
}

// ---- notifications ------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float step) {
  MoveBodies(step);
  Sync();
  FindTouching();
  Compare();
  // Slots that left before this step are freed once their ends are out; slots that leave
  // while handlers run wait for the next step.
  leaving_.swap(retired_);
  for (const Pair& pair : ended_) DeliverEnd(pair);
  for (size_t index : begun_) DeliverTouching(kBegin, index);
  for (size_t index : stayed_) DeliverTouching(kStay, index);
  for (uint32_t slot : leaving_) {
    ResetSlot(proxies_[slot]);
    freeSlots_.push_back(slot);
  }
  leaving_.clear();
}

// A slot keeps its buffers when it is freed and reused, so colliders that come and go
// (blinking objects) allocate nothing once the slots have held their shapes.
void PhysicsWorld::ResetSlot(Proxy& p) {
  std::vector<b2PolygonShape> pieces = std::move(p.pieces);
  std::string retiredName = std::move(p.retiredName);
  std::string retiredTag = std::move(p.retiredTag);
  p = Proxy();
  p.pieces = std::move(pieces);
  p.pieces.clear();
  p.retiredName = std::move(retiredName);
  p.retiredName.clear();
  p.retiredTag = std::move(retiredTag);
  p.retiredTag.clear();
}

void PhysicsWorld::DeliverEnd(const Pair& p) {
  if (p.announcedA) DeliverSide(kEnd, p.sensor, p.slotA, p.slotB, p.point, p.normal);
  if (p.announcedB) DeliverSide(kEnd, p.sensor, p.slotB, p.slotA, p.point, -p.normal);
}

void PhysicsWorld::DeliverTouching(int kind, size_t index) {
  // touching_ does not change while handlers run, so the reference holds.
  Pair& p = touching_[index];
  for (int side = 0; side < 2; ++side) {
    // A handler may have disabled or destroyed either collider.
    if (!Live(p.slotA, p.serialA) || !Live(p.slotB, p.serialB)) return;
    if (side == 0) {
      if (kind == kBegin) p.announcedA = true;
      DeliverSide(kind, p.sensor, p.slotA, p.slotB, p.point, p.normal);
    } else {
      if (kind == kBegin) p.announcedB = true;
      DeliverSide(kind, p.sensor, p.slotB, p.slotA, p.point, -p.normal);
    }
  }
}

void PhysicsWorld::DeliverSide(int kind, bool sensor, uint32_t own, uint32_t other, Vec2 point,
                               Vec2 normal) {
  // Bits in the order of the hook table below.
  const auto bit = static_cast<uint8_t>(1u << ((sensor ? 3 : 0) + kind));
  Proxy& p = proxies_[own];
  const uint64_t stamp = scene_.HierarchyStamp();
  if (p.hooksStamp == stamp && !(p.hooks & bit)) return;
  SceneObject* object = p.object.Get();
  if (!object) return;
  if (p.hooksStamp != stamp) {
    p.hooks = 0;
    for (const auto& c : object->Components()) p.hooks |= c->ContactHooks();
    p.hooksStamp = stamp;
    if (!(p.hooks & bit)) return;
  }
  const ObjectRef otherObject = proxies_[other].object;
  const ComponentRefBase ownRef = proxies_[own].colliderRef;
  const ComponentRefBase otherRef = proxies_[other].colliderRef;

  // Taken once the other object is gone (perhaps by an earlier handler of this call);
  // copies, since handlers may register colliders, which can move the proxies.
  std::string otherName;
  std::string otherTag;
  bool snapshot = false;

  ContactInfo info;
  info.other = otherObject;
  if (!sensor) {
    info.point = point;
    info.normal = normal;
  }
  using Hook = void (Component::*)(const ContactInfo&);
  static constexpr Hook kHooks[2][3] = {
      {&Component::OnContactEnd, &Component::OnContactBegin, &Component::OnContactStay},
      {&Component::OnSensorEnd, &Component::OnSensorBegin, &Component::OnSensorStay}};
  const Hook hook = kHooks[sensor ? 1 : 0][kind];
  // Index loop: a handler may add components to the object.
  for (size_t i = 0; i < object->Components().size(); ++i) {
    Component* c = object->Components()[i].get();
    if (!(c->ContactHooks() & bit) || !c->IsActiveAndEnabled()) continue;
    if (const SceneObject* o = otherObject.Get()) {
      info.otherName = o->Name();
      info.otherTag = o->Tag();
    } else {
      if (!snapshot) {
        otherName = proxies_[other].retiredName;
        otherTag = proxies_[other].retiredTag;
        snapshot = true;
      }
      info.otherName = otherName;
      info.otherTag = otherTag;
    }
    info.otherCollider = otherRef.GetBase();
    info.ownCollider = ownRef.GetBase();
    (c->*hook)(info);
  }
}

// ---- queries ------------------------------------------------------------------------------

class PhysicsWorld::PointQuery {
 public:
  PointQuery(const PhysicsWorld& world, b2Vec2 point, uint32_t mask)
      : world_(world), point_(point), mask_(mask) {}
  bool QueryCallback(int32 proxyId) {
    const uint32_t slot = SlotOf(world_.tree_->GetUserData(proxyId));
    const Proxy& p = world_.proxies_[slot];
    if (!((mask_ >> p.collider->Object().Layer()) & 1u)) return true;
    if (found && p.serial > serial) return true;
    for (int i = 0; i < p.PieceCount(); ++i) {
      if (p.Piece(i).TestPoint(p.xf, point_)) {
        found = true;
        serial = p.serial;
        hitSlot = slot;
        break;
      }
    }
    return true;
  }
  bool found = false;
  uint32_t serial = 0;
  uint32_t hitSlot = 0;

 private:
  const PhysicsWorld& world_;
  b2Vec2 point_;
  uint32_t mask_;
};

class PhysicsWorld::RayQuery {
 public:
  RayQuery(const PhysicsWorld& world, uint32_t mask) : world_(world), mask_(mask) {}
  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    const uint32_t slot = SlotOf(world_.tree_->GetUserData(proxyId));
    const Proxy& p = world_.proxies_[slot];
    if (!((mask_ >> p.collider->Object().Layer()) & 1u)) return input.maxFraction;
    float best = input.maxFraction;
    for (int i = 0; i < p.PieceCount(); ++i) {
      b2RayCastInput clipped = input;
      clipped.maxFraction = best;
      b2RayCastOutput out;
      if (p.Piece(i).RayCast(&out, clipped, p.xf, 0) && out.fraction < best) {
        best = out.fraction;
        found = true;
        fraction = out.fraction;
        normal = out.normal;
        hitSlot = slot;
      }
    }
    return best;
  }
  bool found = false;
  float fraction = 1;
  b2Vec2 normal{0, 0};
  uint32_t hitSlot = 0;

 private:
  const PhysicsWorld& world_;
  uint32_t mask_;
};

std::optional<RayHit> PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float maxDistance,
                                            uint32_t layerMask) {
  // Only what the ray can see need be where its object is now; the rest waits for the step.
  Sync(layerMask);
  PhysicsDebugView::Ray record{origin, origin, false};
  auto keep = [this, &record] {
    if (rays_.size() < kMaxRaysKept) rays_.push_back(record);
  };
  const float length = direction.Length();
  if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0) || !std::isfinite(origin.x) ||
      !std::isfinite(origin.y)) {
    keep();
    return std::nullopt;
  }
  const Vec2 dir = direction / length;
  const float reach = std::min(maxDistance, kMaxRayLength);
  record.end = origin + dir * reach;

  std::optional<RayHit> hit;
  PointQuery inside(*this, ToB2(origin), layerMask);
  b2AABB spot;
  spot.lowerBound = spot.upperBound = ToB2(origin);
  tree_->Query(&inside, spot);
  if (inside.found) {
    hit = RayHit{Ref<Collider2D>(proxies_[inside.hitSlot].collider),
                 proxies_[inside.hitSlot].object, origin, -dir, 0.0f};
  } else {
    RayQuery ray(*this, layerMask);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(record.end);
    input.maxFraction = 1;
    tree_->RayCast(&ray, input);
    if (ray.found) {
      const Proxy& p = proxies_[ray.hitSlot];
      hit = RayHit{Ref<Collider2D>(p.collider), p.object, origin + dir * (reach * ray.fraction),
                   FromB2(ray.normal), reach * ray.fraction};
    }
  }
  if (hit) {
    record.end = hit->point;
    record.hit = true;
  }
  keep();
  return hit;
}

void PhysicsWorld::BeginFrame() {
  rays_.clear();
}

size_t PhysicsWorld::TouchingCount() const {
  return touching_.size();
}

PhysicsDebugView PhysicsWorld::DebugView() const {
  PhysicsDebugView view;
  ColliderGeometry g;
  for (const Proxy& p : proxies_) {
    if (!p.collider || !p.InTree()) continue;
    PhysicsDebugView::Collider c;
    c.object = p.object;
    c.sensor = p.collider->IsTrigger();
    c.kinematic = p.moving;
    c.circle = p.circle;
    if (p.circle) {
      c.center = FromB2(b2Mul(p.xf, p.circleShape.m_p));
      c.radius = p.circleShape.m_radius;
    } else {
      p.collider->Geometry(g);
      for (Vec2 v : g.points) c.outline.push_back(p.world.Apply(v));
    }
    view.colliders.push_back(std::move(c));
  }
  view.rays = rays_;
  for (const Pair& pair : touching_) {
    if (!Live(pair.slotA, pair.serialA) || !Live(pair.slotB, pair.serialB)) continue;
    view.pairs.push_back(
        {proxies_[pair.slotA].object, proxies_[pair.slotB].object, pair.sensor, pair.point});
  }
  return view;
}

}  // namespace rw
