#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

// Runs a target clockwise along an ellipse round the world origin, facing where it goes.
class RotateAroundGimmick : public ComponentOf<RotateAroundGimmick> {
 public:
  static constexpr std::string_view kTypeName = "RotateAroundGimmick";
  void VisitFields(FieldVisitor& v) override;
  void Update() override;

  Vec3 LatestPos() const { return _latestPos; }

  ObjectRef _target;
  float _width = 3;
  float _height = 2;

 private:
  Vec3 _latestPos;
};

}  // namespace rw::game
