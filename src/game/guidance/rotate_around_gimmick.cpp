/*
 * Places the target on an ellipse from the scene's time at each update, then turns it by the sign
 * of its x scale. The previous position is kept to tell the direction.
 */
#include "game/guidance/rotate_around_gimmick.hpp"

#include <cmath>

#include "platform/scene/scene.hpp"

namespace rw::game {

void RotateAroundGimmick::VisitFields(FieldVisitor& v) {
  v.Field("_target", _target);
  v.Field("_width", _width);
  v.Field("_height", _height);
  v.Field("_latestPos", _latestPos);
}

void RotateAroundGimmick::Update() {
  SceneObject* target = _target.Get();
  if (!target) return;
  // The phase follows the game's running time, not the stage's start.
  const double t = GetScene().Time();
  // With the default sizes, t = 0 gives (0, 2) and t = pi/4 gives (3, 0).
  const float x = static_cast<float>(std::sin(2 * t)) * _width;
  const float y = static_cast<float>(std::cos(2 * t)) * _height;
  const float z = target->Position().z;
  target->SetPosition({x, y, z});
  Vec3 scale = target->LocalScale();
  // An unchanged x counts as moving left.
  scale.x = x - _latestPos.x > 0 ? std::abs(scale.x) : -std::abs(scale.x);
  target->SetLocalScale(scale);
  _latestPos = {x, y, z};
}

}  // namespace rw::game
