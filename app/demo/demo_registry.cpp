/*
 * Registers the demo components and decides by path whether a scene lies in the demo folder.
 */
#include "demo/demo_registry.hpp"

#include <system_error>

#include "demo/demo_ads.hpp"
#include "demo/demo_rope.hpp"
#include "demo/demo_touch_tint.hpp"

namespace rw {

void RegisterDemoComponents(ComponentRegistry& registry) {
  registry.Register<DemoAds>();
  registry.Register<DemoRope>();
  registry.Register<DemoTouchTint>();
}

bool IsDemoScene(const std::filesystem::path& scene, const std::filesystem::path& assets) {
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::weakly_canonical(scene, ec);
  if (ec) return false;
  const std::filesystem::path demo = std::filesystem::weakly_canonical(assets / "demo", ec);
  if (ec) return false;
  const std::filesystem::path inside = file.lexically_relative(demo);
  // Under assets, demo/a.json gives "a.json" and is accepted, while main.json gives "../main.json"
  // and is refused; an empty result means no relative path exists.
  return !inside.empty() && *inside.begin() != "..";
}

}  // namespace rw
