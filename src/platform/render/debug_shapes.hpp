#pragma once

#include <vector>

#include "platform/scene/math.hpp"

namespace rw {

// What the debug overlay draws for stage authors, in world units: collider outlines, the
// rays cast in the last frame and the touching points. Plain data, so the physics module
// fills it without knowing how it is drawn.
struct DebugShapes {
  struct Outline {
    std::vector<Vec2> points;  // polygon corners, in order
    bool closed = true;
    bool sensor = false;
    bool enabled = true;
  };
  struct Circle {
    Vec2 centre;
    float radius = 0;
    bool sensor = false;
    bool enabled = true;
  };
  struct Ray {
    Vec2 from;
    Vec2 to;  // the end of the cast (its full length)
    bool hit = false;
    Vec2 hitPoint;  // where it stopped, when it hit
  };
  struct Contact {
    Vec2 point;
    Vec2 normal;  // unit, or zero when unknown (sensor overlaps)
    bool sensor = false;
  };

  std::vector<Outline> outlines;
  std::vector<Circle> circles;
  std::vector<Ray> rays;
  std::vector<Contact> contacts;

  void Clear() {
    outlines.clear();
    circles.clear();
    rays.clear();
    contacts.clear();
  }
};

// Registered with the scene (scene.Register<DebugShapeSource>(source)) by whatever has
// shapes to show; the render system asks it once per frame while the overlay is on.
class DebugShapeSource {
 public:
  virtual ~DebugShapeSource() = default;
  // Appends this frame's shapes to `out`.
  virtual void CollectDebugShapes(DebugShapes& out) const = 0;
};

}  // namespace rw
