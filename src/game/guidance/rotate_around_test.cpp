/*
 * Places the target from the scene's time alone, with no stored state; a full round takes pi on
 * that clock.
 */
#include "game/guidance/rotate_around_test.hpp"

#include <cmath>

#include "platform/scene/scene.hpp"

namespace rw::game {

void RotateAroundTest::Update() {
  SceneObject* target = _target.Get();
  if (!target) return;
  const double t = GetScene().Time();
  target->SetPosition({4 * static_cast<float>(std::sin(2 * t)),
                       2 * static_cast<float>(std::cos(2 * t)), target->Position().z});
}

}  // namespace rw::game
