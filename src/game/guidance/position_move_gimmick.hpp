#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// Slides its object to `_endPos` and back: endlessly, once, or mirroring itself at each end.
class PositionMoveGimmick : public ComponentOf<PositionMoveGimmick> {
 public:
  static constexpr std::string_view kTypeName = "PositionMoveGimmick";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void StartMove();
  void StartOneMove();
  void StartMoveAndTurn();

  Vec3 _startPos;
  Vec3 _endPos;
  float _moveDuration = 1;
  bool isMoveFromStart = false;
  bool isTurn = false;
  bool _isOneMove = false;

 private:
  void FixDuration();
  Task<> MoveAndTurnAsync();
};

}  // namespace rw::game
