/*
 * Counts matching contacts and changes the sprite's colour only when the count leaves zero or
 * returns to it.
 */
#include "demo/demo_touch_tint.hpp"

#include "platform/log/log.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {

void DemoTouchTint::Start() {
  if (!Object().GetComponent<SpriteRenderer>())
    log::Error("DemoTouchTint on " + Object().Path() +
               ": no SpriteRenderer on the object, so touches show nothing");
}

void DemoTouchTint::OnDisable() {
  if (touching_ > 0) Restore();
  touching_ = 0;
}

void DemoTouchTint::Begin(const ContactInfo& info) {
  // Only the first contact saves the colour; a second one would save the tint as the colour to
  // restore.
  if (!Counts(info) || touching_++ > 0) return;
  if (auto* sprite = Object().GetComponent<SpriteRenderer>()) {
    restColor_ = sprite->GetColor();
    sprite->SetColor(_touchColor);
  }
}

void DemoTouchTint::End(const ContactInfo& info) {
  // OnDisable zeroes the count, so an end that arrives later must not take it below zero.
  if (!Counts(info) || touching_ == 0) return;
  if (--touching_ == 0) Restore();
}

void DemoTouchTint::Restore() {
  if (auto* sprite = Object().GetComponent<SpriteRenderer>()) sprite->SetColor(restColor_);
}

}  // namespace rw
