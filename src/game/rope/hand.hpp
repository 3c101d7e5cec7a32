#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class LineRenderingManager;

// On the hand's solid collider: tells the rope path whether the hand touches an obstacle.
class Hand : public ComponentOf<Hand> {
 public:
  static constexpr std::string_view kTypeName = "Hand";
  void VisitFields(FieldVisitor& v) override;
  void OnContactBegin(const ContactInfo& contact) override;
  void OnContactStay(const ContactInfo& contact) override;
  void OnContactEnd(const ContactInfo& contact) override;

  Ref<LineRenderingManager> _lineRenderingManager;
};

}  // namespace rw::game
