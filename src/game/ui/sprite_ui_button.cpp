/*
 * Turns a click on the SpriteButton of the same object into a tap cue and a push to the owning
 * panel. Awake makes the subscription, while Initialize supplies the panel and may start the
 * pulse. The panel is looked up afresh at each push, so the two may run in either order.
 */
#include "game/ui/sprite_ui_button.hpp"

#include "game/sound/sound_cues.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/sprite_button.hpp"

namespace rw::game {

void SpriteUIButton::VisitFields(FieldVisitor& v) {
  v.Field("_buttonKind", _buttonKind, kButtonKindNames);
  v.Field("_isZoomInOut", _isZoomInOut);
}

void SpriteUIButton::Awake() {
  SpriteButton* button = Object().GetComponent<SpriteButton>();
  if (!button) return;
  button->SubscribeClick(
      [this]() -> Task<> {
        PlayCue(GetScene(), Cue::Tap);
        Push();
        co_return;
      },
      GetDestroyToken());
}

void SpriteUIButton::Initialize(IUIButtonPush* buttonParent) {
  // IUIButtonPush alone gives no handle to hold, so the cast finds the component behind it; a null
  // parent, or one that is no component, leaves the reference empty.
  auto* component = dynamic_cast<Component*>(buttonParent);
  _buttonParent =
      component ? ComponentRefBase(component->ObjectHandle(), component) : ComponentRefBase();
  // One pulse however often the panel is initialised.
  if (!_isZoomInOut || pulse_.IsActive()) return;
  // Half a second up to 1.5 and half a second back, repeated until the destroy token ends it.
  pulse_ = GetScene()
               .Tweens()
               .Scale(ObjectHandle(), {1.5f, 1.5f, 1}, 0.5f)
               .SetLoops(-1, LoopType::Yoyo)
               .SetLink(GetDestroyToken());
}

void SpriteUIButton::Push() {
  if (auto* parent = dynamic_cast<IUIButtonPush*>(_buttonParent.GetBase()))
    parent->Push2dButton(_buttonKind);
}

}  // namespace rw::game
