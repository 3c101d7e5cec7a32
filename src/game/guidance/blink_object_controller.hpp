#pragma once

#include <cstdint>

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

// Shows two objects in turn, each for `_durationMilSec` plus one frame.
class BlinkObjectController : public ComponentOf<BlinkObjectController> {
 public:
  static constexpr std::string_view kTypeName = "BlinkObjectController";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  bool IsObject1Active() const { return _isObject1Active; }

  ObjectRef _object1;
  ObjectRef _object2;
  int32_t _durationMilSec = 1000;
  int32_t _startWaitMilSec = 0;

 private:
  void Show(bool first);
  Task<> BlinkAsync();

  bool _isObject1Active = false;
};

}  // namespace rw::game
