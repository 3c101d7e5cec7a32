/*
 * Translates the physics world's debug view into the overlay's shape lists: a collider becomes a
 * circle or an outline, and rays and contact pairs are appended after them.
 */
#include "platform/host/physics_debug_source.hpp"

namespace rw {

void PhysicsDebugSource::CollectDebugShapes(DebugShapes& out) const {
  const PhysicsDebugView view = world_.DebugView();
  for (const auto& c : view.colliders) {
    if (c.circle)
      out.circles.push_back({c.center, c.radius, c.sensor, true});
    else
      out.outlines.push_back({c.outline, true, c.sensor, true});
  }
  for (const auto& r : view.rays) out.rays.push_back({r.origin, r.end, r.hit, r.end});
  for (const auto& p : view.pairs) out.contacts.push_back({p.point, {}, p.sensor});
}

}  // namespace rw
