/*
 * Runs a switch that opens when the hand or the rope touches it and closes after a quiet spell.
 * Touch records the time and opens the switch, Update measures the silence since then, and Show
 * sets the open state together with the scene objects that display it.
 */
#include "game/rope/hold_switch.hpp"

#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::game {

void HoldSwitch::VisitFields(FieldVisitor& v) {
  v.Field("_door", _door);
  v.Field("_upObject", _upObject);
  v.Field("_downObject", _downObject);
  v.Field("_releaseDelay", _releaseDelay);
}

void HoldSwitch::Start() {
  isOpen_ = false;
  touched_ = false;
  Show(false);
}

void HoldSwitch::Touch(const ContactInfo& contact) {
  if (contact.otherTag != "Hand" && contact.otherTag != "Line") return;
  touched_ = true;
  lastTouch_ = GetScene().Time();
  if (!isOpen_) {
    log::Info("Hold Switch pressed name = " + Object().Name() +
              ", by collider name = " + std::string(contact.otherName));
    Show(true);
  }
}

void HoldSwitch::Update() {
  // A touch since the last update keeps the switch open for this step, whatever the clock says.
  // The flag is used up here, so a later update without a new touch goes on to the delay check.
  if (touched_ || !isOpen_) {
    touched_ = false;
    return;
  }
  const double quiet = GetScene().Time() - lastTouch_;
  // A release delay below kMinReleaseDelay is raised to it. The small margin absorbs rounding, so
  // a silence a hair under the delay still counts as complete.
  if (quiet + 1e-6 >= std::max(_releaseDelay, kMinReleaseDelay)) {
    log::Info("Hold Switch released name = " + Object().Name());
    Show(false);
  }
}

void HoldSwitch::Show(bool open) {
  isOpen_ = open;
  // The door is active while the switch is closed, so opening means switching the door object off.
  if (SceneObject* door = _door.Get()) door->SetActive(!open);
  if (SceneObject* up = _upObject.Get()) up->SetActive(!open);
  if (SceneObject* down = _downObject.Get()) down->SetActive(open);
}

}  // namespace rw::game
