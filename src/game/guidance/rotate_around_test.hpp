#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// Runs a target along a fixed 4 by 2 ellipse round the world origin; the scale is left alone.
class RotateAroundTest : public ComponentOf<RotateAroundTest> {
 public:
  static constexpr std::string_view kTypeName = "RotateAroundTest";
  void VisitFields(FieldVisitor& v) override { v.Field("_target", _target); }
  void Update() override;

  ObjectRef _target;
};

}  // namespace rw::game
