#pragma once

#include <vector>

#include "game/rope/hand_collision_kind.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

class HandCollision;

// The hand mark: which of its sides currently touch obstacles, as reported by its four
// side sensors.
class HandMark2 : public ComponentOf<HandMark2> {
 public:
  static constexpr std::string_view kTypeName = "HandMark2";
  void VisitFields(FieldVisitor& v) override;

  void OnHandCollisionEnter(HandCollisionKind kind);
  void OnHandCollisionExit(HandCollisionKind kind);
  bool IsEnterUpCollision();
  bool IsEnterBottomCollision();
  bool IsEnterLeftCollision();
  bool IsEnterRightCollision();
  bool IsAllCollisionOn() const;
  bool IsAllInTheCollider() const;

  HandCollisionKind Flag() const { return _handCollisionFlag; }

  std::vector<Ref<HandCollision>> _handCollisions;

 private:
  bool Has(HandCollisionKind side);
  HandCollisionKind _handCollisionFlag = HandCollisionKind::None;
};

}  // namespace rw::game
