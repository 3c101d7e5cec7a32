#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/physics/polygon_collider_2d.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// A stand-in rope for trying the host out: straight segments from `_start` through fixed
// `_waypoints` to the pointer (the mouse on the desktop, else the first finger), drawn by the
// LineRenderer on the same object. Each segment gets a child object with a kinematic body
// and a polygon collider whose path is set again every frame, so pins can feel the rope. It
// does not wrap around anything.
class DemoRope : public ComponentOf<DemoRope> {
 public:
  static constexpr std::string_view kTypeName = "DemoRope";

  DemoRope() = default;
  // The segment objects belong to the original; a copy makes its own.
  DemoRope(const DemoRope& other);

  void VisitFields(FieldVisitor& v) override {
    v.Field("_start", _start);
    v.Field("_waypoints", _waypoints);
  }

  void Start() override;
  void Update() override;

  // This frame's corners in world units: the start, the waypoints, the pointer's end, with
  // repeated corners left out.
  const std::vector<Vec2>& Corners() const { return corners_; }
  // Segment objects in rope order; the ones past Corners().size() - 1 are inactive.
  const std::vector<Ref<PolygonCollider2D>>& Segments() const { return segments_; }

 private:
  std::optional<Vec2> PointerOnScreen();
  void BuildCorners();
  void FitSegments(float width);

  ObjectRef _start;  // empty: the rope starts at its own object
  std::vector<Vec2> _waypoints;

  Ref<LineRenderer> line_;
  std::optional<Vec2> end_;  // where the pointer last put the rope's end
  Vec2 lastMouse_;
  std::vector<Vec2> corners_;
  std::vector<Ref<PolygonCollider2D>> segments_;
};

}  // namespace rw
