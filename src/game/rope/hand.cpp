/*
 * Passes the hand's contacts with "Placement" objects on to the rope's LineRenderingManager. A
 * begin report sets its collision state and reports the touch, stay reports repeat the touch with
 * the latest normal, and an end report resets the state and reports the leaving.
 */
#include "game/rope/hand.hpp"

#include "game/rope/line_rendering_manager.hpp"

namespace rw::game {

void Hand::VisitFields(FieldVisitor& v) {
  v.Field("_lineRenderingManager", _lineRenderingManager);
}

void Hand::OnContactBegin(const ContactInfo& contact) {
  LineRenderingManager* rope = _lineRenderingManager.Get();
  if (!rope || contact.otherTag != "Placement") return;
  // The state is set before TouchObstacle, so the rope already holds this obstacle when the call
  // runs.
  rope->IsOnCollision = true;
  rope->collisionObj = contact.other;
  rope->TouchObstacle(contact.other, contact.normal);
}

void Hand::OnContactStay(const ContactInfo& contact) {
  LineRenderingManager* rope = _lineRenderingManager.Get();
  if (rope && contact.otherTag == "Placement") rope->TouchObstacle(contact.other, contact.normal);
}

void Hand::OnContactEnd(const ContactInfo& contact) {
  LineRenderingManager* rope = _lineRenderingManager.Get();
  if (!rope || contact.otherTag != "Placement") return;
  rope->IsOnCollision = false;
  rope->collisionObj = {};
  rope->LeaveObstacle(contact.other);
}

}  // namespace rw::game
