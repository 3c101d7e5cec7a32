/*
 * Keeps the lists of enabled interface graphics and sprite buttons, and answers which of two scene
 * objects comes first in drawing order. The constructor fills both lists with one walk over the
 * scene. After that, the Join and Leave functions look up the scene's own instance and do nothing
 * if it has none. Adding or removing an element also sweeps dead references out of its list.
 */
#include "platform/ui/ui_targets.hpp"

#include <algorithm>

#include "platform/scene/scene.hpp"
#include "platform/ui/sprite_button.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace rw {

namespace {

int Depth(const SceneObject& o) {
  int depth = 0;
  for (const SceneObject* p = o.Parent().Get(); p; p = p->Parent().Get()) ++depth;
  return depth;
}

// Position among the siblings: roots go by slot, as the scene walks them.
size_t SiblingIndex(const SceneObject& o) {
  const SceneObject* parent = o.Parent().Get();
  // A slot index and a child index are not comparable. SceneOrderBefore never mixes them, since it
  // passes in either two roots or two children of one parent.
  if (!parent) return o.Handle().Id().index;
  const auto& children = parent->Children();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].Get() == &o) return i;
  return children.size();
}

}  // namespace

UiTargets::UiTargets(const Scene& scene) {
  scene.ForEachComponent([&](Component& c) {
    if (!c.IsActiveAndEnabled()) return;
    if (const auto* graphic = dynamic_cast<const UiGraphic*>(&c)) Add(*graphic);
    if (auto* button = dynamic_cast<SpriteButton*>(&c)) Add(*button);
  });
}

void UiTargets::Add(const UiGraphic& graphic) {
  // Removing first means that joining twice leaves one entry, at the end of the list and with no
  // cached rectangle.
  Remove(graphic);
  const Component& c = graphic.AsComponent();
  graphics_.push_back({ComponentRefBase(c.ObjectHandle(), const_cast<Component*>(&c)), &graphic});
}

void UiTargets::Remove(const UiGraphic& graphic) {
  std::erase_if(graphics_,
                [&](const Graphic& g) { return !g.component.GetBase() || g.graphic == &graphic; });
}

void UiTargets::Add(SpriteButton& button) {
  Remove(button);
  spriteButtons_.emplace_back(&button);
}

void UiTargets::Remove(SpriteButton& button) {
  std::erase_if(spriteButtons_,
                [&](const Ref<SpriteButton>& b) { return !b || b.Get() == &button; });
}

bool UiTargets::SceneOrderBefore(const SceneObject& a, const SceneObject& b) {
  const SceneObject* x = &a;
  const SceneObject* y = &b;
  int dx = Depth(a);
  int dy = Depth(b);
  // A parent comes before its children.
  for (; dx > dy; --dx) {
    // The deeper object climbs to the other's depth: from depths 3 and 1, `a` climbs two steps. If
    // it lands on `b`, then `b` is its ancestor and comes first.
    x = x->Parent().Get();
    if (x == y) return false;
  }
  for (; dy > dx; --dy) {
    y = y->Parent().Get();
    if (y == x) return true;
  }
  // An object does not come before itself, as a strict ordering needs.
  if (x == y) return false;
  // Both are at one depth here and climb in step. Two roots share the null parent, so the loop
  // also ends for objects in separate trees.
  while (x->Parent().Get() != y->Parent().Get()) {
    x = x->Parent().Get();
    y = y->Parent().Get();
  }
  return SiblingIndex(*x) < SiblingIndex(*y);
}

void JoinUiTargets(const UiGraphic& graphic) {
  if (auto* targets = graphic.AsComponent().GetScene().System<UiTargets>()) targets->Add(graphic);
}

void LeaveUiTargets(const UiGraphic& graphic) {
  if (auto* targets = graphic.AsComponent().GetScene().System<UiTargets>())
    targets->Remove(graphic);
}

void JoinUiTargets(SpriteButton& button) {
  if (auto* targets = button.GetScene().System<UiTargets>()) targets->Add(button);
}

void LeaveUiTargets(SpriteButton& button) {
  if (auto* targets = button.GetScene().System<UiTargets>()) targets->Remove(button);
}

}  // namespace rw
