#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// Shows contacts in the demo: the SpriteRenderer on the same object takes `_touchColor`
// while any collider tagged `_touchTag` (any tag when empty) touches the object, solid or
// as a sensor, and gets its own colour back when the last one leaves.
class DemoTouchTint : public ComponentOf<DemoTouchTint> {
 public:
  static constexpr std::string_view kTypeName = "DemoTouchTint";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_touchTag", _touchTag);
    v.Field("_touchColor", _touchColor);
  }

  bool Touched() const { return touching_ > 0; }

  void Start() override;
  // Ends that arrive while disabled never reach it, so it lets go of the tint.
  void OnDisable() override;
  void OnContactBegin(const ContactInfo& info) override { Begin(info); }
  void OnContactEnd(const ContactInfo& info) override { End(info); }
  void OnSensorBegin(const ContactInfo& info) override { Begin(info); }
  void OnSensorEnd(const ContactInfo& info) override { End(info); }

 private:
  bool Counts(const ContactInfo& info) const {
    return _touchTag.empty() || info.otherTag == _touchTag;
  }
  void Begin(const ContactInfo& info);
  void End(const ContactInfo& info);
  void Restore();

  std::string _touchTag;
  ColorRgba _touchColor{0.92f, 0.12f, 0.12f, 1};

  int touching_ = 0;  // colliders of the tag that touch now
  ColorRgba restColor_;
};

}  // namespace rw
