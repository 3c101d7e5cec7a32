/*
 * Moves the object by tweens in one of three ways, chosen by two flags at the start step or by a
 * direct call. Each way corrects the duration first and links its tweens to the object's destroy
 * token. Only the turning motion travels to _startPos; the others name just _endPos.
 */
#include "game/guidance/position_move_gimmick.hpp"

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

void PositionMoveGimmick::VisitFields(FieldVisitor& v) {
  v.Field("_startPos", _startPos);
  v.Field("_endPos", _endPos);
  v.Field("_moveDuration", _moveDuration);
  v.Field("isMoveFromStart", isMoveFromStart);
  v.Field("isTurn", isTurn);
  v.Field("_isOneMove", _isOneMove);
}

void PositionMoveGimmick::Start() {
  if (!isMoveFromStart) return;
  // isTurn wins when both flags are set.
  if (isTurn)
    StartMoveAndTurn();
  else if (_isOneMove)
    StartOneMove();
  else
    StartMove();
}

void PositionMoveGimmick::FixDuration() {
  // The negated test also catches NaN, which `<= 0` would let through.
  if (!(_moveDuration > 0)) _moveDuration = 1;
}

// Every motion takes the object's destroy token when it starts, not at the start step: a switch
// may start one before that step has run, and it must still end with the stage.
void PositionMoveGimmick::StartMove() {
  FixDuration();
  // Checked here too, as a direct call does not pass through Start.
  if (_isOneMove) {
    StartOneMove();
    return;
  }
  GetScene()
      .Tweens()
      .Move(ObjectHandle(), _endPos, _moveDuration)
      .SetLoops(-1, LoopType::Yoyo)
      .SetLink(GetDestroyToken());
}

void PositionMoveGimmick::StartOneMove() {
  FixDuration();
  GetScene().Tweens().Move(ObjectHandle(), _endPos, _moveDuration).SetLink(GetDestroyToken());
}

void PositionMoveGimmick::StartMoveAndTurn() {
  FixDuration();
  StartTask(MoveAndTurnAsync(), "MoveAndTurn");
}

Task<> PositionMoveGimmick::MoveAndTurnAsync() {
  const DestroyToken token = GetDestroyToken();
  auto mirror = [this] {
    Vec3 s = Object().LocalScale();
    s.x = -s.x;
    Object().SetLocalScale(s);
  };
  while (!token.Fired()) {
    TweenHandle there = GetScene().Tweens().Move(ObjectHandle(), _endPos, _moveDuration);
    co_await there.SetLink(token).Await(token);
    // One mirror at each end: a scale x of 1 becomes -1 for the way back, then 1 again.
    mirror();
    TweenHandle back = GetScene().Tweens().Move(ObjectHandle(), _startPos, _moveDuration);
    co_await back.SetLink(token).Await(token);
    mirror();
    co_await NextFrame(1, token);
  }
}

}  // namespace rw::game
