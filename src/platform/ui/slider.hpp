#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/event_stream.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_targets.hpp"

namespace rw {

// A horizontal interface slider over its rectangle: track, fill up to the value, and a
// round handle. Pressing or dragging on it sets the value from the pointer's x. Every
// change of the value (by the pointer or by code) goes to the value stream.
class Slider : public ComponentOf<Slider>, public UiGraphic {
 public:
  static constexpr std::string_view kTypeName = "Slider";
  bool PartOfInterface() const override { return true; }

  void VisitFields(FieldVisitor& v) override {
    v.Field("_minValue", _minValue);
    v.Field("_maxValue", _maxValue);
    v.Field("_value", _value);
    v.Field("_wholeNumbers", _wholeNumbers);
    v.Field("_interactable", _interactable);
    v.Field("_backgroundColor", _backgroundColor);
    v.Field("_fillColor", _fillColor);
    v.Field("_handleColor", _handleColor);
    v.Field("_raycastTarget", raycastTarget_);
  }

  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  float Value() const { return _value; }
  bool WholeNumbers() const { return _wholeNumbers; }
  // Changing the range keeps the value inside it, which may change the value.
  void SetMinValue(float min);
  void SetMaxValue(float max);
  // Clamped into the range (and rounded with whole numbers); a change is sent to the stream.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  void SetWholeNumbers(bool on);
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool Draggable() const { return _interactable && IsActiveAndEnabled(); }

  // Runs `handler` for each new value, awaiting it before the next; values meanwhile are dropped.
  void SubscribeValueChanged(std::function<Task<>(float)> handler, DestroyToken token = {},
                             std::string name = {});
  EventStream<float>& ValueChanges() { return changes_; }

  // The value a pointer at view x would pick.
  float ValueAt(float viewX, const Screen& screen) const;

  const Component& AsComponent() const override { return *this; }
  void OnEnable() override { JoinUiTargets(*this); }
  void OnDisable() override { LeaveUiTargets(*this); }
  void Draw(DrawContext& context) const override;

 private:
  float Normalised(float value) const;
  void Set(float value, bool notify);

  float _minValue = 0;
  float _maxValue = 1;
  float _value = 0;
  bool _wholeNumbers = false;
  bool _interactable = true;
  ColorRgba _backgroundColor{0.8f, 0.8f, 0.8f, 1};
  ColorRgba _fillColor{0.3f, 0.6f, 1, 1};
  ColorRgba _handleColor{1, 1, 1, 1};
  EventStream<float> changes_;
};

}  // namespace rw
