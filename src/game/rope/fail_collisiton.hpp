#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class StageControl;

// A fail object: every contact report with the hand or the rope counts toward failing the
// stage; the end of a contact clears the count.
class FailCollisiton : public ComponentOf<FailCollisiton> {
 public:
  static constexpr std::string_view kTypeName = "FailCollisiton";
  void VisitFields(FieldVisitor& v) override;
  void OnContactBegin(const ContactInfo& contact) override;
  void OnContactStay(const ContactInfo& contact) override;
  void OnContactEnd(const ContactInfo& contact) override;

  Ref<StageControl> _stageManager;
};

}  // namespace rw::game
