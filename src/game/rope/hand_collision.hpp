#pragma once

#include "game/rope/hand_collision_kind.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

class HandMark2;

// One of the four side sensors around the hand mark: finds on which side of the hand it
// sits when it starts to overlap an obstacle, and reports that side to the mark.
class HandCollision : public ComponentOf<HandCollision> {
 public:
  static constexpr std::string_view kTypeName = "HandCollision";
  void VisitFields(FieldVisitor& v) override;

  void OnSensorBegin(const ContactInfo& contact) override;
  void OnSensorStay(const ContactInfo& contact) override;
  void OnSensorEnd(const ContactInfo& contact) override;

  HandCollisionKind GetNowKind() const { return _nowKind; }
  bool IsInTheCollider() const { return _isInTheCollider; }
  bool IsStay() const { return _isStay; }

  Ref<HandMark2> _handMark2;

 private:
  HandCollisionKind _nowKind = HandCollisionKind::None;
  bool _isStay = false;
  bool _isInTheCollider = false;
};

}  // namespace rw::game
