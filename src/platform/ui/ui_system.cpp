/*
 * Finds what lies under a pointer and turns presses, moves and releases into clicks, slider values
 * and scrolling. Hit tests go through ForEachShownTarget, whose cached rectangles stay valid while
 * HitTestStamp stands still. PointerDown records the pressed component and a possible scroll view,
 * PointerMove acts on them, and PointerUp clicks only if the release finds the same button.
 * Interface elements are asked first, and sprite buttons get a press only where no element was
 * hit.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.hpp"
#include "platform/render/scene_walk.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/sprite_button.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace rw {

UiSystem::UiSystem(Scene& scene)
    : scene_(scene), registration_(scene.Register(*this)), targets_(scene) {
  // Done in the body because targets_ must be built first. The member is declared after targets_,
  // so it is also destroyed before it.
  targetsRegistration_ = scene.Register(targets_);
}

const Screen& UiSystem::ViewScreen() const {
  // Static, so the returned reference stays valid when the scene has no Screen.
  static const Screen kReference;
  const Screen* screen = scene_.System<Screen>();
  return screen ? *screen : kReference;
}

std::vector<UiHit> UiSystem::RaycastAll(Vec2 point) const {
  std::vector<UiHit> hits;
  RaycastAll(point, hits);
  return hits;
}

uint64_t UiSystem::HitTestStamp() const {
  const Screen& screen = ViewScreen();
  const uint64_t scene = scene_.InterfaceStamp();
  const bool sameView = screen.Size() == seenViewSize_ && screen.UiScale() == seenUiScale_;
  if (scene == seenInterfaceStamp_ && sameView) return hitTestStamp_;
  // This has to run before seenInterfaceStamp_ is overwritten below, as it asks what changed since
  // that stamp. The seen values are updated even when the hit test stamp stays put, so the same
  // changes are not examined twice.
  if (!sameView || LayoutMovedTargets(seenInterfaceStamp_)) ++hitTestStamp_;
  seenInterfaceStamp_ = scene;
  seenViewSize_ = screen.Size();
  seenUiScale_ = screen.UiScale();
  return hitTestStamp_;
}

bool UiSystem::LayoutMovedTargets(uint64_t since) const {
  const auto changes = scene_.LayoutChangesSince(since);
  if (!changes) return true;
  // An object found clear stays clear while only layout has changed since, because layout changes
  // cannot put a new target beneath it. LayoutChangesSince returning a list is the proof of that.
  const auto knownClear = [&](ObjectId object) {
    for (const ClearObject& c : clearObjects_)
      if (c.known && c.object == object && scene_.LayoutChangesSince(c.since)) return true;
    return false;
  };
  for (const Scene::LayoutChange& change : *changes) {
    if (change.stamp <= since || knownClear(change.object)) continue;
    if (ShownTargetAtOrBelow(change.object)) return true;
    // The slots are reused in a ring: after slot 3 comes slot 0, so a fifth entry replaces the
    // oldest.
    clearObjects_[nextClearObject_] = {change.object, scene_.InterfaceStamp(), true};
    nextClearObject_ = (nextClearObject_ + 1) % clearObjects_.size();
  }
  return false;
}

bool UiSystem::ShownTargetAtOrBelow(ObjectId object) const {
  // Only the targets at or below a changed object can have moved; a hidden one stays hidden.
  for (const UiTargets::Graphic& g : targets_.Graphics()) {
    const Component* c = g.component.GetBase();
    if (!c || !c->IsActiveAndEnabled() || !g.graphic->RaycastTarget()) continue;
    // Climbing from each target to the root finds the changed object if it is the target itself or
    // one of its ancestors.
    for (const SceneObject* o = &c->Object(); o; o = o->Parent().Get())
      if (o->Handle().Id() == object) return true;
  }
  return false;
}

template <class Visit>
void UiSystem::ForEachShownTarget(Visit&& visit) const {
  const Screen& screen = ViewScreen();
  const uint64_t stamp = HitTestStamp();
  for (const UiTargets::Graphic& g : targets_.Graphics()) {
    const Component* c = g.component.GetBase();
    if (!c || !c->IsActiveAndEnabled() || !g.graphic->RaycastTarget()) continue;
    // Laid out again only when the interface changed: a hit test runs on every touch frame.
    if (g.rectStamp != stamp) {
      g.rect = g.graphic->ScreenRect(screen);
      // Stamped even when there is no rectangle, so a graphic without one is not looked up again
      // until the stamp moves.
      g.rectStamp = stamp;
    }
    if (g.rect) visit(*c, *g.graphic, *g.rect);
  }
}

UiSystem::TagHits UiSystem::TagsUnder(Vec2 point, std::string_view tag) const {
  // Whatever changes which targets are shown, where, or their tags moves the stamp.
  const uint64_t stamp = HitTestStamp();
  // hitTestStamp_ starts at 1 and the stored stamp at 0, so the first call always fills the list.
  // A different tag also rebuilds it.
  if (stamp != taggedRectsStamp_ || tag != taggedRectsTag_) {
    taggedRects_.clear();
    ForEachShownTarget([&](const Component& c, const UiGraphic&, const UiRect& rect) {
      taggedRects_.push_back({rect, c.Object().Tag() == tag});
    });
    taggedRectsStamp_ = stamp;
    taggedRectsTag_.assign(tag);
  }
  TagHits hits;
  for (const TaggedRect& t : taggedRects_)
    if (t.rect.Contains(point)) (t.tagged ? hits.tagged : hits.other) = true;
  return hits;
}

void UiSystem::RaycastAll(Vec2 point, std::vector<UiHit>& hits) const {
  // Clearing keeps the capacity, so repeated hit tests can reuse the storage.
  found_.clear();
  ForEachShownTarget([&](const Component& c, const UiGraphic& graphic, const UiRect& rect) {
    if (rect.Contains(point)) found_.push_back({&c.Object(), graphic.SortingOrder()});
  });
  // Drawn last is on top: the highest canvas order, then the latest in scene order.
  std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
    return a.order != b.order ? a.order > b.order
                              : UiTargets::SceneOrderBefore(*b.object, *a.object);
  });
  // One hit per object; an object's graphics sort next to each other.
  found_.erase(std::unique(found_.begin(), found_.end(),
                           [](const Found& a, const Found& b) { return a.object == b.object; }),
               found_.end());
  // Assigned in place, so the names and tags reuse the strings already there.
  hits.resize(found_.size());
  for (size_t i = 0; i < found_.size(); ++i) {
    const SceneObject& o = *found_[i].object;
    hits[i].object = o.Handle();
    hits[i].name = o.Name();
    hits[i].tag = o.Tag();
  }
}

Component* UiSystem::HandlerFor(const SceneObject& object) const {
  // A press on a label inside a button hits the label, and the climb finds the button. Disabled
  // handlers are passed over and the climb goes on; on one object, a button wins over a slider.
  for (const SceneObject* o = &object; o; o = o->Parent().Get()) {
    if (auto* button = o->GetComponent<Button>(); button && button->IsActiveAndEnabled())
      return button;
    if (auto* slider = o->GetComponent<Slider>(); slider && slider->IsActiveAndEnabled())
      return slider;
  }
  return nullptr;
}

Component* UiSystem::TopHandler(Vec2 screen) const {
  const auto hits = RaycastAll(screen);
  if (hits.empty()) return nullptr;
  // Only the topmost hit counts: if neither it nor an ancestor has a handler, the elements beneath
  // it are not tried.
  const SceneObject* top = hits.front().object.Get();
  return top ? HandlerFor(*top) : nullptr;
}

SpriteButton* UiSystem::SpriteButtonAt(Vec2 screen) const {
  const Camera* camera = Camera::Main(scene_);
  if (!camera) return nullptr;
  const Vec2 world = camera->ScreenToWorldPoint(Vec3(screen)).XY();
  SpriteButton* best = nullptr;
  int bestOrder = 0;
  float bestZ = 0;
  for (const Ref<SpriteButton>& ref : targets_.SpriteButtons()) {
    SpriteButton* button = ref.Get();
    if (!button || !button->Clickable()) continue;
    const SceneObject& o = button->Object();
    const auto* sprite = o.GetComponent<SpriteRenderer>();
    if (o.GetComponent<SpriteButton>() != button || !sprite || !sprite->Enabled() ||
        !sprite->Contains(world))
      continue;
    // The sprite drawn last wins: higher order, then nearer (smaller z), then later.
    const int order = sprite->SortingOrder();
    const float z = o.Position().z;
    // Order 2 at z 5 beats order 1 at z 0; with equal orders, z 1 beats z 3.
    if (!best || order > bestOrder ||
        (order == bestOrder &&
         (z < bestZ || (z == bestZ && UiTargets::SceneOrderBefore(best->Object(), o))))) {
      best = button;
      bestOrder = order;
      bestZ = z;
    }
  }
  return best;
}

void UiSystem::ResetPress() {
  pressed_.Reset();
  pressedSprite_ = false;
  scroll_.Reset();
  scrolling_ = false;
}

void UiSystem::StartScrollCandidate(const SceneObject& top, Vec2 screen) {
  // The nearest active scroll view at or above the hit element is chosen, so an inner list wins
  // over the one around it. With none, scroll_ stays empty from ResetPress.
  for (const SceneObject* o = &top; o; o = o->Parent().Get()) {
    if (auto* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled()) {
      scroll_ = ComponentRefBase(scroll->ObjectHandle(), scroll);
      pressAt_ = screen;
      // Kept so that PointerMove can work from the press, not from the previous move, and no error
      // builds up.
      scrollStart_ = scroll->Offset();
      return;
    }
  }
}

const Component* UiSystem::PressTargetAt(Vec2 screen) const {
  if (!RaycastAll(screen).empty()) return TopHandler(screen);
  return SpriteButtonAt(screen);
}

void UiSystem::PointerDown(Vec2 screen) {
  ResetPress();
  if (const auto hits = RaycastAll(screen); !hits.empty()) {
    // An element takes the press even when nothing on it reacts, so the world below
    // does not see it.
    if (const SceneObject* top = hits.front().object.Get()) StartScrollCandidate(*top, screen);
    Component* handler = TopHandler(screen);
    if (!handler) return;
    // The component may be gone before the next pointer call, so PointerMove and PointerUp look it
    // up again and accept null.
    pressed_ = ComponentRefBase(handler->ObjectHandle(), handler);
    // The value jumps to the pointer at once, without waiting for a move. A slider that is not
    // interactable still takes the press.
    if (auto* slider = dynamic_cast<Slider*>(handler); slider && slider->Draggable())
      slider->SetValue(slider->ValueAt(screen.x, ViewScreen()));
    return;
  }
  if (SpriteButton* button = SpriteButtonAt(screen)) {
    pressed_ = ComponentRefBase(button->ObjectHandle(), button);
    pressedSprite_ = true;
  }
}

void UiSystem::PointerMove(Vec2 screen) {
  if (auto* slider = dynamic_cast<Slider*>(pressed_.GetBase())) {
    if (slider->Draggable()) slider->SetValue(slider->ValueAt(screen.x, ViewScreen()));
    return;  // a slider's drag never scrolls
  }
  // The cast holds because StartScrollCandidate is the one place that fills scroll_, and it stores
  // a ScrollRect.
  auto* scroll = static_cast<ScrollRect*>(scroll_.GetBase());
  if (!scroll) return;
  const Screen& view = ViewScreen();
  // A press at y 300 moved to 260 at scale 2 gives -20. That passes a threshold of 12, and a start
  // offset of 50 becomes 70.
  const float moved = (screen.y - pressAt_.y) / view.UiScale();
  // The threshold applies only until scrolling starts; after that, even a return close to the
  // press point moves the content.
  if (!scrolling_ && std::abs(moved) <= scroll->DragThreshold()) return;
  if (!scrolling_) {
    scrolling_ = true;
    pressed_.Reset();  // a drag is not a tap
    pressedSprite_ = false;
  }
  // The content follows the finger: dragging up shows what lies below.
  scroll->SetOffset(scrollStart_ - moved, view);
}

void UiSystem::PointerUp(Vec2 screen) {
  Component* pressed = pressed_.GetBase();
  const bool sprite = pressedSprite_;
  // The press is copied out and cleared before any Click, so a click handler that calls back in
  // finds no press under way.
  ResetPress();
  if (!pressed) return;
  if (sprite) {
    // The release must find the same sprite button on top and no interface element over it.
    if (SpriteButton* button = SpriteButtonAt(screen);
        button == pressed && RaycastAll(screen).empty())
      button->Click();
    return;
  }
  // For a slider the cast gives null, so releasing it clicks nothing.
  if (auto* button = dynamic_cast<Button*>(pressed); button && TopHandler(screen) == button)
    button->Click();
}

void UiSystem::PointerCancel() {
  ResetPress();
}

std::optional<Vec2> UiSystem::ScreenCentreOf(std::string_view name, std::string* error) const {
  auto fail = [&](std::string why) -> std::optional<Vec2> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::string quoted = "'" + std::string(name) + "'";
  // Shown objects first, so a hidden namesake does not shadow a visible one.
  const SceneObject* target = nullptr;
  if (name.find('/') != std::string_view::npos) {
    target = scene_.Find(name);
  } else {
    // The first match in the walk is kept. Requiring a RectTransform or SpriteButton passes over
    // plain objects that share the name.
    ForEachActiveObject(scene_, [&](const SceneObject& o) {
      if (!target && o.Name() == name &&
          (o.GetComponent<RectTransform>() || o.GetComponent<SpriteButton>()))
        target = &o;
    });
  }
  if (!target) return fail("no interface element or sprite button named " + quoted + " is shown");
  // A path lookup can return an inactive object, which gets its own reason here.
  if (!target->ActiveInHierarchy()) return fail(quoted + " is hidden");
  if (const auto* rect = target->GetComponent<RectTransform>())
    return rect->ScreenRect(ViewScreen()).Centre();
  if (const auto* sprite = target->GetComponent<SpriteRenderer>();
      sprite && target->GetComponent<SpriteButton>()) {
    const Camera* camera = Camera::Main(scene_);
    if (!camera) return fail("no camera shows the sprite button " + quoted);
    // The sprite's local origin is taken to the world and then through the main camera to the
    // view.
    return camera->WorldToScreenPoint(Vec3(sprite->SpriteToWorld().Apply({0, 0}))).XY();
  }
  return fail(quoted + " is neither an interface element nor a sprite button");
}

}  // namespace rw
