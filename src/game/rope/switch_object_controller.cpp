/*
 * Swaps one scene object for another at the first contact with something tagged Hand or Line. The
 * contact handler hides the first object, shows the second, starts the second's move if it has
 * one, and raises the flag that makes later contacts return at once.
 */
#include "game/rope/switch_object_controller.hpp"

#include "game/guidance/position_move_gimmick.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::game {

void SwitchObjectController::VisitFields(FieldVisitor& v) {
  v.Field("_beginObject", _beginObject);
  v.Field("_afterObject", _afterObject);
  v.Field("isTransfomed", isTransfomed);
}

void SwitchObjectController::OnContactBegin(const ContactInfo& contact) {
  if (isTransfomed || (contact.otherTag != "Hand" && contact.otherTag != "Line")) return;
  log::Info("Enter TransForm Collision name = " + Object().Name() +
            ", enter colieder name = " + std::string(contact.otherName));
  SceneObject* before = _beginObject.Get();
  SceneObject* after = _afterObject.Get();
  // With either reference empty the flag stays down, so a later contact tries again.
  if (!before || !after) return;
  before->SetActive(false);
  after->SetActive(true);
  if (auto* move = after->GetComponent<PositionMoveGimmick>()) move->StartMove();
  isTransfomed = true;
}

}  // namespace rw::game
