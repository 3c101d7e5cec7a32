/*
 * Keeps the sides of the hand that touch obstacles as bits of one flag and answers questions about
 * them. Sensors add their side through OnHandCollisionEnter and withdraw it through
 * OnHandCollisionExit, which drops the bit only when no listed sensor still holds that side. The
 * single-side questions and IsAllCollisionOn read the flag, whereas IsAllInTheCollider asks the
 * sensors themselves.
 */
#include "game/rope/hand_mark2.hpp"

#include <array>
#include <string>

#include "game/rope/hand_collision.hpp"
#include "platform/log/log.hpp"

namespace rw::game {

void HandMark2::VisitFields(FieldVisitor& v) {
  v.Field("_handCollisions", _handCollisions);
}

void HandMark2::OnHandCollisionEnter(HandCollisionKind kind) {
  log::Info("OnHandCollisionEnter(begin) kind = -> " + ToString(kind) +
            ", flag = " + ToString(_handCollisionFlag));
  // Setting a bit that is already set changes nothing, so two sensors may report the same side.
  _handCollisionFlag = _handCollisionFlag | kind;
  log::Info("OnHandCollisionEnter(after) -> flag = " + ToString(_handCollisionFlag));
}

void HandMark2::OnHandCollisionExit(HandCollisionKind kind) {
  log::Info("FlagDelete begin = " + Base2Text(_handCollisionFlag) + ", kind = " + ToString(kind) +
            ", kind.bit = " + Base2Text(kind) + ", ~kind = " + Base2Text(~kind));
  // The leaving sensor must have reset its own kind by now, as HandCollision::OnSensorEnd does, or
  // it would match here and the side would never clear.
  for (const Ref<HandCollision>& sensor : _handCollisions)
    if (sensor && sensor->GetNowKind() == kind) return;
  // With Up and Left set the flag is 5; removing Left (4) leaves 1, which is Up alone.
  _handCollisionFlag = _handCollisionFlag & ~kind;
  log::Info("FlagDelete after = " + Base2Text(_handCollisionFlag));
}

bool HandMark2::Has(HandCollisionKind side) {
  // Asked four times on every drag step: the sixteen lines the four sides can give are made
  // once.
  static const auto kLines = [] {
    std::array<std::string, 16> lines;
    for (int32_t flag = 0; flag < 16; ++flag) lines[flag] = "Flag = " + Base2Text(flag);
    return lines;
  }();
  const auto flag = static_cast<int32_t>(_handCollisionFlag);
  // The bound guards the table index; a flag with bits beyond the four sides gets its line built
  // on the spot.
  if (flag >= 0 && flag < 16)
    log::Info(kLines[static_cast<size_t>(flag)]);
  else
    log::Info("Flag = " + Base2Text(_handCollisionFlag));
  return (_handCollisionFlag & side) != HandCollisionKind::None;
}

bool HandMark2::IsEnterUpCollision() {
  return Has(HandCollisionKind::Up);
}
bool HandMark2::IsEnterBottomCollision() {
  return Has(HandCollisionKind::Bottom);
}
bool HandMark2::IsEnterLeftCollision() {
  return Has(HandCollisionKind::Left);
}
bool HandMark2::IsEnterRightCollision() {
  return Has(HandCollisionKind::Right);
}

bool HandMark2::IsAllCollisionOn() const {
  // Its base-2 text is "1111": all four sides and nothing else.
  return _handCollisionFlag == (HandCollisionKind::Up | HandCollisionKind::Bottom |
                                HandCollisionKind::Left | HandCollisionKind::Right);
}

bool HandMark2::IsAllInTheCollider() const {
  // Without this an empty list would pass the loop untouched and count as all inside.
  if (_handCollisions.empty()) return false;
  bool result = true;
  for (const Ref<HandCollision>& sensor : _handCollisions) {
    // An unset reference counts as a sensor that is not inside, so one gap in the list makes the
    // answer false.
    if (!sensor || !sensor->IsInTheCollider()) {
      result = false;
      break;
    }
  }
  log::Info(result ? "IsAllInTheCollider = True" : "IsAllInTheCollider = False");
  return result;
}

}  // namespace rw::game
