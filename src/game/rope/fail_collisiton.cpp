/*
 * Turns contacts with objects tagged "Hand" or "Line" into fail counts on the stage. The begin
 * report and each stay report add one count, so a lasting contact keeps adding, and the end report
 * asks for the count to be cleared. Without a stage the contacts are only logged.
 */
#include "game/rope/fail_collisiton.hpp"

#include "game/stage_interfaces.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::game {

namespace {
// Shared by the three handlers so that a contact that adds to the count is also one whose end
// clears it. The comparison is exact, including case.
bool CountsTowardFailure(const ContactInfo& contact) {
  return contact.otherTag == "Hand" || contact.otherTag == "Line";
}
}  // namespace

void FailCollisiton::VisitFields(FieldVisitor& v) {
  v.Field("_stageManager", _stageManager);
}

void FailCollisiton::OnContactBegin(const ContactInfo& contact) {
  if (!CountsTowardFailure(contact)) return;
  log::Info("Enter Fail Collision name = " + Object().Name() +
            ", enter colieder name = " + std::string(contact.otherName));
  if (StageControl* stage = _stageManager.Get()) stage->AddFailCount();
}

void FailCollisiton::OnContactStay(const ContactInfo& contact) {
  if (!CountsTowardFailure(contact)) return;
  log::Info("Stay Fail Collision name = " + Object().Name() +
            ", enter colieder name = " + std::string(contact.otherName));
  if (StageControl* stage = _stageManager.Get()) stage->AddFailCount();
}

void FailCollisiton::OnContactEnd(const ContactInfo& contact) {
  if (!CountsTowardFailure(contact)) return;
  log::Info("Exit Fail Collision name = " + Object().Name() +
            ", enter colieder name = " + std::string(contact.otherName));
  if (StageControl* stage = _stageManager.Get()) stage->ClearFailCount();
}

}  // namespace rw::game
