/*
 * Turns a physics contact on a hookable object into a new wrap point of the rope path, after
 * filtering contacts by the two objects' tags.
 */
#include "game/rope/hookable_collision.hpp"

#include "game/rope/line_rendering_manager.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::game {

void HookableCollision::VisitFields(FieldVisitor& v) {
  v.Field("_lineRenderingManager", _lineRenderingManager);
  v.Field("_hookableIndex", _hookableIndex);
  v.Field("_parentObject", _parentObject);
  v.Field("_relationalObjects", _relationalObjects);
}

void HookableCollision::OnContactBegin(const ContactInfo& contact) {
  const std::string_view t = contact.otherTag;
  const std::string& s = Object().Tag();
  if (t == "hand" || t == "Placement" || t == "Fail") return;
  if (t == "Line" && s == "StartPoint") return;
  if (t == "Pin" && s == t) return;
  LineRenderingManager* rope = _lineRenderingManager.Get();
  if (!rope || rope->IsCantDrawLine()) return;
  // AddPoint drops an index equal to either of the path's last two entries, so touching the newest
  // wrap again adds nothing.
  rope->AddPoint(ObjectHandle(), _hookableIndex, Object().Name(), _parentObject,
                 _relationalObjects);
}

}  // namespace rw::game
