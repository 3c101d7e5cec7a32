/*
 * Adds the demo components to the given registry; a new one needs its include and its own line
 * here.
 */
#include "platform/host/demo/demo_registry.hpp"

#include "platform/host/demo/demo_ads.hpp"
#include "platform/host/demo/demo_rope.hpp"
#include "platform/host/demo/demo_touch_tint.hpp"

namespace rw {

void RegisterDemoComponents(ComponentRegistry& registry) {
  registry.Register<DemoAds>();
  registry.Register<DemoRope>();
  registry.Register<DemoTouchTint>();
}

}  // namespace rw
