/*
 * Rebuilds the rope from scratch each frame. Update turns the pointer into a world point,
 * BuildCorners lists the corners, the line takes them as its positions, and FitSegments lays one
 * collider box along each stretch between neighbours. The segment objects are kept between frames
 * and reused.
 */
#include "demo/demo_rope.hpp"

#include <array>
#include <string>

#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

DemoRope::DemoRope(const DemoRope& other)
    : ComponentOf<DemoRope>(other), _start(other._start), _waypoints(other._waypoints) {}

void DemoRope::Start() {
  line_ = Object().GetComponent<LineRenderer>();
  if (!line_)
    log::Error("DemoRope on " + Object().Path() +
               ": no LineRenderer on the object, so the rope is not drawn");
  // An empty `_start` is a valid setup, so only a reference that was assigned and finds no object
  // is reported.
  if (_start.IsAssigned() && !_start)
    log::Error("DemoRope on " + Object().Path() +
               ": _start names no live object; the rope starts at its own object");
}

std::optional<Vec2> DemoRope::PointerOnScreen() {
  const InputSystem* input = GetScene().System<InputSystem>();
  if (!input) return std::nullopt;
  if (input->IsDesktopEditor()) {
    // The rope follows the hovering mouse too; before the mouse first moves its position is
    // only the corner of the screen.
    const MouseState& mouse = input->Mouse();
    const bool moved = mouse.position != lastMouse_;
    lastMouse_ = mouse.position;
    if (mouse.leftHeld || moved) return mouse.position;
    return std::nullopt;
  }
  if (input->TouchCount() > 0) return input->GetTouch(0).position;
  return std::nullopt;
}

void DemoRope::BuildCorners() {
  corners_.clear();
  auto add = [this](Vec2 p) {
    // Two equal neighbours would make a segment of no length, which has no direction for
    // FitSegments to work with.
    if (corners_.empty() || corners_.back() != p) corners_.push_back(p);
  };
  add(_start ? _start->Position().XY() : Object().Position().XY());
  for (Vec2 w : _waypoints) add(w);
  if (end_) add(*end_);
}

void DemoRope::FitSegments(float width) {
  const size_t needed = corners_.size() > 1 ? corners_.size() - 1 : 0;
  // Segments whose collider has been destroyed are dropped first, because the loops below
  // dereference every entry.
  std::erase_if(segments_, [](const Ref<PolygonCollider2D>& s) { return !s; });
  while (segments_.size() < needed) {
    ObjectRef child = GetScene().CreateObject(
        Object().Name() + "Segment" + std::to_string(segments_.size()), ObjectHandle());
    child->SetTag(Object().Tag());
    child->SetLayer(Object().Layer());
    child->AddComponent<RigidBody2D>().SetType(BodyType::Kinematic);
    segments_.emplace_back(&child->AddComponent<PolygonCollider2D>());
  }
  const float half = width / 2;
  for (size_t i = 0; i < segments_.size(); ++i) {
    SceneObject& child = segments_[i]->Object();
    // Surplus segments are switched off, not destroyed, and serve again when the rope gains
    // corners.
    child.SetActive(i < needed);
    if (i >= needed) continue;
    const Vec2 a = corners_[i];
    const Vec2 b = corners_[i + 1];
    // The stretch turned by a quarter and cut to half the width: from (0,0) to (2,0) at width 0.1
    // it is (0,0.05), so the box spans y from -0.05 to 0.05.
    const Vec2 side = Vec2{a.y - b.y, b.x - a.x}.Normalized() * half;
    const std::array<Vec2, 4> world = {a + side, b + side, b - side, a - side};
    std::array<Vec2, 4> local;
    // The collider takes its path in the child's own space, so the world corners are converted
    // first.
    for (size_t k = 0; k < world.size(); ++k)
      local[k] = child.InverseTransformPoint(Vec3(world[k])).XY();
    segments_[i]->SetPath(local);
  }
}

void DemoRope::Update() {
  // With no pointer or no main camera `end_` keeps its last value, so the rope stays put when the
  // finger lifts.
  if (const std::optional<Vec2> screen = PointerOnScreen()) {
    if (const Camera* camera = Camera::Main(GetScene()))
      end_ = camera->ScreenToWorldPoint(Vec3(*screen)).XY();
  }
  BuildCorners();
  float width = 0.1f;
  if (line_) {
    std::vector<Vec3> points;
    points.reserve(corners_.size());
    for (Vec2 c : corners_) points.emplace_back(c);
    line_->SetUseWorldSpace(true);
    line_->SetPositions(std::move(points));
    width = line_->StartWidth();
  }
  FitSegments(width);
}

}  // namespace rw
