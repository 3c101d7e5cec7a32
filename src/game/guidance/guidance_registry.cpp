/*
 * Hands the guidance component types to the registry the caller passes in. Each type brings its
 * own kTypeName, and the calls do not use one another's results. A new guidance component needs
 * its own Register line here.
 */
#include "game/guidance/guidance_registry.hpp"

#include "game/guidance/blink_object_controller.hpp"
#include "game/guidance/fukidashi_controller.hpp"
#include "game/guidance/hint_controller.hpp"
#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/guidance/rotate_around_test.hpp"
#include "game/guidance/rotation_move.hpp"

namespace rw::game {
void RegisterGuidanceComponents(ComponentRegistry& registry) {
  registry.Register<PositionMoveGimmick>();
  registry.Register<RotationMove>();
  registry.Register<RotateAroundGimmick>();
  registry.Register<RotateAroundTest>();
  registry.Register<BlinkObjectController>();
  registry.Register<HintController>();
  registry.Register<FukidashiController>();
}
}  // namespace rw::game
