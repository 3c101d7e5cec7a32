#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// A hold plate: its door stays open while the hand's body or the rope lies on the plate and
// shuts again `_releaseDelay` seconds after the last physics step that found one on it.
// The rope's colliders are rebuilt every frame, so begin and end say little; every step's
// begin or stay report counts as "lying on it".
class HoldSwitch : public ComponentOf<HoldSwitch> {
 public:
  static constexpr std::string_view kTypeName = "HoldSwitch";
  // A frame without a physics step must not shut the door: the delay is at least two steps.
  static constexpr float kMinReleaseDelay = 0.04f;

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnContactBegin(const ContactInfo& contact) override { Touch(contact); }
  void OnContactStay(const ContactInfo& contact) override { Touch(contact); }

  bool IsOpen() const { return isOpen_; }

  ObjectRef _door;        // shown while shut, hidden while open
  ObjectRef _upObject;    // the plate's picture while nothing lies on it
  ObjectRef _downObject;  // the plate's picture while held down
  float _releaseDelay = 0.3f;

 private:
  void Touch(const ContactInfo& contact);
  void Show(bool open);

  bool isOpen_ = false;
  bool touched_ = false;  // a report came since the last Update
  double lastTouch_ = 0;
};

}  // namespace rw::game
