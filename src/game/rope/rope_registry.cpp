/*
 * Makes the rope part's component types known to a ComponentRegistry, with one Register call for
 * each type. It keeps no state of its own, so the result depends only on the registry that is
 * passed in. A further component type of this part needs its own line here before this call will
 * register it.
 */
#include "game/rope/rope_registry.hpp"

#include "game/rope/fail_collisiton.hpp"
#include "game/rope/goal_collision.hpp"
#include "game/rope/hand.hpp"
#include "game/rope/hand_collision.hpp"
#include "game/rope/hand_mark2.hpp"
#include "game/rope/hold_switch.hpp"
#include "game/rope/hookable_collision.hpp"
#include "game/rope/line_collision.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/rope/switch_object_controller.hpp"
#include "game/rope/system_input_controller.hpp"

namespace rw::game {
void RegisterRopeComponents(ComponentRegistry& registry) {
  registry.Register<LineRenderingManager>();
  registry.Register<LineController>();
  registry.Register<LineCollision>();
  registry.Register<Hand>();
  registry.Register<HandCollision>();
  registry.Register<HandMark2>();
  registry.Register<HookableCollision>();
  // No include carries this type's name; it comes in through one of the headers above.
  registry.Register<PinCollider>();
  registry.Register<GoalCollision>();
  registry.Register<FailCollisiton>();
  registry.Register<SwitchObjectController>();
  registry.Register<HoldSwitch>();
  registry.Register<SystemInputController>();
}
}  // namespace rw::game
