#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// Swings its object between two orientations for ever.
class RotationMove : public ComponentOf<RotationMove> {
 public:
  static constexpr std::string_view kTypeName = "RotationMove";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  Vec3 _startRotation;
  Vec3 _endRotation;
  float _duration = 1;
  bool _isMoveFromStart = false;

 private:
  Task<> SwingAsync();

  DestroyToken _token;
};

}  // namespace rw::game
