#pragma once

#include <vector>

#include "platform/scene/component.hpp"

namespace rw::game {

class LineRenderingManager;

// A hookable object: the rope wraps around it when it touches it.
class HookableCollision : public ComponentOf<HookableCollision> {
 public:
  static constexpr std::string_view kTypeName = "HookableCollision";
  void VisitFields(FieldVisitor& v) override;
  void OnContactBegin(const ContactInfo& contact) override;

  Ref<LineRenderingManager> _lineRenderingManager;
  int _hookableIndex = 0;
  ObjectRef _parentObject;
  std::vector<ObjectRef> _relationalObjects;
};

// Marks pins; nothing looks for it.
class PinCollider : public ComponentOf<PinCollider> {
 public:
  static constexpr std::string_view kTypeName = "PinCollider";
};

}  // namespace rw::game
