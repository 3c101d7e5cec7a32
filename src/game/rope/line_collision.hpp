#pragma once

#include <vector>

#include "platform/physics/polygon_collider_2d.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class LineController;

// Gives the drawn rope a body: one thin polygon collider per rope segment, copied from the
// stage's collider template and laid along the segment every frame.
class LineCollision : public ComponentOf<LineCollision> {
 public:
  static constexpr std::string_view kTypeName = "LineCollision";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Task<> DeleteAllCollision();
  Task<> InitializePolygonCollider2D(Ref<PolygonCollider2D> col2d);

  size_t ColliderCount() const { return _collider2Ds.size(); }
  const std::vector<Ref<PolygonCollider2D>>& Colliders() const { return _collider2Ds; }

  std::vector<Vec2> colliderPoints;
  std::vector<Vec2> colliderPoints2;
  std::vector<Vec2> colliderPoints3;
  ObjectRef _pinColliderTemplate;

 private:
  void CalculateColliderPoints(int index, std::vector<Vec2>& out) const;

  Ref<LineController> _lineController;
  bool IsStopDrawLine = false;
  std::vector<Ref<PolygonCollider2D>> _collider2Ds;
};

}  // namespace rw::game
