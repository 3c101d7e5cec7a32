#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// A one-time switch: the first touch of the hand or the rope swaps one object for another.
class SwitchObjectController : public ComponentOf<SwitchObjectController> {
 public:
  static constexpr std::string_view kTypeName = "SwitchObjectController";
  void VisitFields(FieldVisitor& v) override;
  void Start() override { isTransfomed = false; }
  void OnContactBegin(const ContactInfo& contact) override;

  bool IsTransfomed() const { return isTransfomed; }

  ObjectRef _beginObject;
  ObjectRef _afterObject;

 private:
  bool isTransfomed = false;
};

}  // namespace rw::game
