#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rw {

class Scene;
class SceneObject;
class SpriteButton;
class UiGraphic;

// The interface graphics and sprite buttons that are enabled and shown, so that a hit test,
// which runs on every touch frame, walks only them instead of the whole scene. UiSystem keeps
// one as a scene system; the elements join and leave it as they are enabled and disabled.
class UiTargets {
 public:
  struct Graphic {
    ComponentRefBase component;
    const UiGraphic* graphic;
    // The hit test's copy of its screen rectangle, worked out at UiSystem::HitTestStamp.
    mutable std::optional<UiRect> rect;
    mutable uint64_t rectStamp = 0;
  };

  // Takes in the elements that are already enabled.
  explicit UiTargets(const Scene& scene);

  void Add(const UiGraphic& graphic);
  void Remove(const UiGraphic& graphic);
  void Add(SpriteButton& button);
  void Remove(SpriteButton& button);

  const std::vector<Graphic>& Graphics() const { return graphics_; }
  const std::vector<Ref<SpriteButton>>& SpriteButtons() const { return spriteButtons_; }

  // Whether `a` comes before `b` in the scene's drawing order (parents before children,
  // roots in scene order).
  static bool SceneOrderBefore(const SceneObject& a, const SceneObject& b);

 private:
  std::vector<Graphic> graphics_;
  std::vector<Ref<SpriteButton>> spriteButtons_;
};

// Joins the element to its scene's targets while it is enabled and shown.
void JoinUiTargets(const UiGraphic& graphic);
void LeaveUiTargets(const UiGraphic& graphic);
void JoinUiTargets(SpriteButton& button);
void LeaveUiTargets(SpriteButton& button);

}  // namespace rw
