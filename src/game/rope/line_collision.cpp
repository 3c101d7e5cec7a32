#include "game/rope/line_collision.hpp"

#include <array>

#include "game/rope/line_controller.hpp"
#include "game/rope/rope_geometry.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void LineCollision::VisitFields(FieldVisitor& v) {
  v.Field("_pinColliderTemplate", _pinColliderTemplate);
}

void LineCollision::Start() {
  _lineController = Object().GetComponent<LineController>();
  IsStopDrawLine = false;
  if (!_pinColliderTemplate)
    log::Error("LineCollision on '" + Object().Path() + "' has no collider template");
}

void LineCollision::CalculateColliderPoints(int index, std::vector<Vec2>& out) const {
  const std::vector<Vec3>& points = _lineController->Positions();
  const auto polygon = RopeSegmentPolygon(points[static_cast<size_t>(index)].XY(),
                                          points[static_cast<size_t>(index) + 1].XY());
  out.assign(polygon.begin(), polygon.end());
}

void LineCollision::Update() {
  if (IsStopDrawLine) return;
  LineController* line = _lineController.Get();
  if (!line) return;
  const int n = line->GetPointArrayLength();
  // The polyline may hold fewer points than the applied array for a frame; both must agree.
  if (n < 2 || static_cast<int>(line->Positions().size()) < n) return;
  const size_t segments = static_cast<size_t>(n - 1);

  while (_collider2Ds.size() < segments) {
    ObjectRef copy = GetScene().Instantiate(_pinColliderTemplate);
    // On the copy's own object: that object is what is destroyed with the collider.
    PolygonCollider2D* collider = copy ? copy->GetComponent<PolygonCollider2D>() : nullptr;
    if (!collider) {
      log::Error("LineCollision on '" + Object().Path() +
                 "': the collider template has no PolygonCollider2D on its root object");
      if (copy) GetScene().Destroy(copy);
      IsStopDrawLine = true;
      return;
    }
    _collider2Ds.push_back(collider);
    collider->StartTask(InitializePolygonCollider2D(collider), "InitializePolygonCollider2D");
  }
  while (_collider2Ds.size() > segments) {
    if (PolygonCollider2D* last = _collider2Ds.back().Get())
      GetScene().Destroy(last->ObjectHandle());
    _collider2Ds.pop_back();
  }

  // Into the rope object's local space; its transform is the same for every segment.
  const Affine2 toLocal = Object().WorldToLocal();
  for (size_t k = 0; k < segments; ++k) {
    // colliderPoints keeps the world polygon (the debug view marks it); the path is local.
    CalculateColliderPoints(static_cast<int>(k), colliderPoints);
    std::array<Vec2, 4> local;
    for (size_t i = 0; i < local.size(); ++i) local[i] = toLocal.Apply(colliderPoints[i]);
    if (PolygonCollider2D* collider = _collider2Ds[k].Get()) collider->SetPath(local);
  }
}

void LineCollision::OnDestroy() {
  // The copies are top-level objects, not children of the stage: whatever ends the stage,
  // they go with this component instead of outliving it.
  for (const Ref<PolygonCollider2D>& collider : _collider2Ds)
    if (collider) GetScene().Destroy(collider->ObjectHandle());
  _collider2Ds.clear();
}

Task<> LineCollision::InitializePolygonCollider2D(Ref<PolygonCollider2D> col2d) {
  if (!col2d) co_return;
  // Kept disabled for one frame so its path is set before it takes part in contacts.
  col2d->SetEnabled(false);
  co_await NextFrame(1, GetDestroyToken());
  if (col2d) col2d->SetEnabled(true);
}

Task<> LineCollision::DeleteAllCollision() {
  IsStopDrawLine = true;
  co_await NextFrame(1, GetDestroyToken());
  for (const Ref<PolygonCollider2D>& collider : _collider2Ds) {
    if (!collider) continue;
    GetScene().DestroyAtEndOfFrame(collider->ObjectHandle());
    co_await NextFrame(1, GetDestroyToken());
  }
}

}  // namespace rw::game
