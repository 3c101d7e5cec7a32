#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"
#include "platform/scene/system_registration.hpp"
#include "platform/ui/ui_targets.hpp"

namespace rw {

class Scene;
class Screen;
class Button;
class Slider;
class SpriteButton;

// One interface element under a screen position.
struct UiHit {
  ObjectRef object;
  std::string name;
  std::string tag;
};

// The interface's event system: hit tests on the canvas and the world's sprite buttons,
// and the one pointer (the first finger, or the mouse) that presses, drags and clicks.
// Input calls the Pointer functions with view pixels (origin top left, y down). It registers
// itself with the scene while it lives, so that components and input find it.
class UiSystem {
 public:
  explicit UiSystem(Scene& scene);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Press: the topmost interface element under the point takes it (a button, or a slider,
  // which starts dragging); with no element there, the topmost sprite button in the world.
  void PointerDown(Vec2 screen);
  // Drags the pressed slider, or scrolls the scroll view that the press landed in once the
  // pointer has moved past its threshold (the press then clicks nothing).
  void PointerMove(Vec2 screen);
  // Release: clicks the pressed button when the release lands on it too.
  void PointerUp(Vec2 screen);
  // Forgets the press without a click (a cancelled touch).
  void PointerCancel();

  // Every raycast target (image, text, slider) under the point, topmost first, with its
  // object's name and tag.
  std::vector<UiHit> RaycastAll(Vec2 screen) const;
  // The same into `hits`, reusing its storage, for callers that ask on every frame.
  void RaycastAll(Vec2 screen, std::vector<UiHit>& hits) const;
  // Whether any raycast target under the point has an object tagged `tag`, and whether any
  // has another tag: RaycastAll's answer reduced to two flags, without ordering the hits or
  // copying their names (the rope's input asks it on every touch frame).
  struct TagHits {
    bool tagged = false;
    bool other = false;
  };
  TagHits TagsUnder(Vec2 screen, std::string_view tag) const;
  // Changes whenever RaycastAll may answer differently for the same point: the scene's
  // interface changed (Scene::InterfaceStamp) other than in the layout of objects with no shown
  // target at or below them, or the view was resized.
  uint64_t HitTestStamp() const;
  // The topmost clickable sprite button under the point, through the main camera.
  SpriteButton* SpriteButtonAt(Vec2 screen) const;
  // What a press at the point would go to, as PointerDown decides: the button or slider of
  // the topmost element there, nothing when that element takes the press for no handler, or
  // the sprite button in the world when no element is there.
  const Component* PressTargetAt(Vec2 screen) const;

  // Screen centre of the interface element or sprite button whose object is named `name`
  // (or found at the path "a/b" from the roots); nullopt with a reason when there is none
  // or it is hidden.
  std::optional<Vec2> ScreenCentreOf(std::string_view name, std::string* error = nullptr) const;

 private:
  const Screen& ViewScreen() const;
  // Whether a layout change after the scene's interface stamp `since` may have moved a shown
  // raycast target; true whenever the scene cannot tell what changed.
  bool LayoutMovedTargets(uint64_t since) const;
  // Whether a shown raycast target is `object` or lies below it.
  bool ShownTargetAtOrBelow(ObjectId object) const;
  // The button or slider that a press on `object` goes to: the object's or its nearest
  // ancestor's, active and enabled.
  Component* HandlerFor(const SceneObject& object) const;
  Component* TopHandler(Vec2 screen) const;
  // Calls visit(component, graphic, rect) for every shown raycast target, in the targets' own
  // order, with its screen rectangle.
  template <class Visit>
  void ForEachShownTarget(Visit&& visit) const;

  struct Found {
    const SceneObject* object;
    int order;
  };

  void StartScrollCandidate(const SceneObject& top, Vec2 screen);
  void ResetPress();

  Scene& scene_;
  SystemRegistration registration_;
  UiTargets targets_;
  SystemRegistration targetsRegistration_;
  mutable std::vector<Found> found_;  // RaycastAll's working list
  // TagsUnder's view of the targets, kept while the hit test stamp and the tag stay the same.
  struct TaggedRect {
    UiRect rect;
    bool tagged;
  };
  mutable std::vector<TaggedRect> taggedRects_;
  mutable uint64_t taggedRectsStamp_ = 0;
  mutable std::string taggedRectsTag_;
  mutable uint64_t hitTestStamp_ = 1;
  mutable uint64_t seenInterfaceStamp_ = 0;
  mutable Vec2 seenViewSize_;
  mutable float seenUiScale_ = 0;
  // Objects whose layout changes without moving a target (a pulsing mark above its button),
  // found so as of the interface stamp `since`: that holds while every interface change after
  // it is a layout change.
  struct ClearObject {
    ObjectId object;
    uint64_t since = 0;
    bool known = false;
  };
  mutable std::array<ClearObject, 4> clearObjects_{};
  mutable size_t nextClearObject_ = 0;
  ComponentRefBase pressed_;  // the Button, Slider or SpriteButton being pressed
  bool pressedSprite_ = false;
  ComponentRefBase scroll_;  // the ScrollRect the press landed in
  Vec2 pressAt_;
  float scrollStart_ = 0;
  bool scrolling_ = false;
};

}  // namespace rw
