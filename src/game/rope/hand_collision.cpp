/*
 * Works out on which side of the hand a sensor sits by casting short rays, and reports that side
 * to HandMark2. When a "Placement" object begins to overlap, the search runs until a ray hits the
 * hand layer; the side found is kept in _nowKind until an overlap ends and the mark is told to
 * drop it. _isStay blocks a new search in between, while _isInTheCollider is raised by stay
 * reports alone.
 */
#include "game/rope/hand_collision.hpp"

#include "game/rope/hand_mark2.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

namespace {
constexpr std::string_view kPlacement = "Placement";
constexpr float kHandSearchLength = 1.0f;
}  // namespace

void HandCollision::VisitFields(FieldVisitor& v) {
  v.Field("_handMark2", _handMark2);
}

void HandCollision::OnSensorBegin(const ContactInfo& contact) {
  if (_isStay || contact.otherTag != kPlacement) return;
  log::Info("trigger enter ok " + Object().Name() + ", col.name = " +
            std::string(contact.otherName) + " col.tag = " + std::string(contact.otherTag));
  // The side is the opposite of the direction in which the hand is found.
  static constexpr struct {
    Vec2 direction;
    HandCollisionKind side;
  } kTries[] = {{{0, 1}, HandCollisionKind::Bottom},
                {{0, -1}, HandCollisionKind::Up},
                {{-1, 0}, HandCollisionKind::Right},
                {{1, 0}, HandCollisionKind::Left}};
  PhysicsWorld* physics = GetScene().System<PhysicsWorld>();
  const uint32_t handLayer = GetScene().Layers().Mask({"Hand"});
  const Vec2 origin = Object().Position().XY();
  // The first hit wins, in the order listed: a hit along (0, 1) means the hand lies above, so this
  // is the Bottom sensor. Without a hit _isStay remains false, and the next begin report searches
  // again.
  for (const auto& attempt : kTries) {
    _nowKind = attempt.side;
    if (physics && physics->RayCast(origin, attempt.direction, kHandSearchLength, handLayer)) {
      if (HandMark2* mark = _handMark2.Get()) mark->OnHandCollisionEnter(_nowKind);
      _isStay = true;
      break;
    }
  }
  _isInTheCollider = false;
}

void HandCollision::OnSensorStay(const ContactInfo& contact) {
  if (contact.otherTag == kPlacement) _isInTheCollider = true;
}

void HandCollision::OnSensorEnd(const ContactInfo& contact) {
  if (contact.otherTag != kPlacement) return;
  log::Info("Exit ok " + Object().Name() + ", col.name = " + std::string(contact.otherName) +
            ", nowKind = " + ToString(_nowKind));
  const HandCollisionKind kind = _nowKind;
  // Cleared before the mark is told, because OnHandCollisionExit keeps a side that a listed sensor
  // still holds; with the old value in place, this sensor would keep its own side set.
  _nowKind = HandCollisionKind::None;
  if (HandMark2* mark = _handMark2.Get()) mark->OnHandCollisionExit(kind);
  _isStay = false;
  _isInTheCollider = false;
}

}  // namespace rw::game
