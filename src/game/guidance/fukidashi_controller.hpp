#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// The speech bubble: rocks its pivot to one side and then the other while the stage is played.
class FukidashiController : public ComponentOf<FukidashiController> {
 public:
  static constexpr std::string_view kTypeName = "FukidashiController";
  void VisitFields(FieldVisitor& v) override;

  void SetActiveFukidashi(bool active);
  Task<> RotateFukidashiAsync();

  bool IsRotateFukidashi() const { return _isRotateFukidashi; }
  Vec3 StartRotate() const { return _startRotate; }
  Vec3 EndRotate() const { return _endRotate; }

  ObjectRef _centerObj;
  float _rotateDuration = 1;
  float _moveAngle = 30;

 private:
  Task<> TiltAsync(Vec3 to);

  bool _isRotateFukidashi = false;
  Vec3 _startRotate;
  Vec3 _endRotate;
};

}  // namespace rw::game
