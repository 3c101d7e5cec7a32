/*
 * Keeps a number inside a range and turns it into a handle position and back. The setters all end
 * in Set, which limits, rounds, compares and emits, so subscribers hear real changes only. ValueAt
 * maps a pointer's x to a value and Draw maps the value to x; both compute the same knob and span,
 * and must keep doing so for the handle to sit under the pointer.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_context.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

// An empty range gives 0 instead of dividing by zero. A reversed range works too: from 10 to 0,
// the value 7.5 gives 0.25.
float Slider::Normalised(float value) const {
  return _maxValue == _minValue
             ? 0
             : std::clamp((value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify) {
  // std::clamp needs its bounds in order, and the minimum may be above the maximum.
  const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  float v = std::clamp(value, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  if (v == _value) return;
  _value = v;
  if (notify) changes_.Emit(v);
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

void Slider::SetMinValue(float min) {
  _minValue = min;
  Set(_value, true);
}

void Slider::SetMaxValue(float max) {
  _maxValue = max;
  Set(_value, true);
}

void Slider::SetWholeNumbers(bool on) {
  _wholeNumbers = on;
  Set(_value, true);
}

void Slider::SubscribeValueChanged(std::function<Task<>(float)> handler, DestroyToken token,
                                   std::string name) {
  changes_.Subscribe(GetScene().Tasks(), std::move(handler), token,
                     name.empty() ? "Slider " + Object().Name() : std::move(name));
}

float Slider::ValueAt(float viewX, const Screen& screen) const {
  const auto rect = ScreenRect(screen);
  if (!rect || rect->size.x <= 0) return _value;
  // The handle's centre travels between half a handle from either end.
  const float knob = std::min(rect->size.y, rect->size.x / 2);
  const float span = std::max(rect->size.x - knob, 1.0f);
  // With a 220 by 20 rectangle at x 100, knob is 20 and span 200, so x 160 gives 0.25; in a range
  // of 0 to 10 that is 2.5, which Set rounds to 3 for whole numbers.
  const float t = std::clamp((viewX - rect->min.x - knob / 2) / span, 0.0f, 1.0f);
  return _minValue + (_maxValue - _minValue) * t;
}

void Slider::Draw(DrawContext& context) const {
  const auto rect = ScreenRect(context.GetScreen());
  if (!rect || rect->size.x <= 0 || rect->size.y <= 0) return;
  const float knob = std::min(rect->size.y, rect->size.x / 2);
  const float span = std::max(rect->size.x - knob, 1.0f);
  const float trackH = std::max(rect->size.y * 0.3f, 2.0f);
  const float cy = rect->min.y + rect->size.y / 2;
  const float left = rect->min.x + knob / 2;
  const float handleX = left + span * Normalised(_value);
  const Sprite bar = [] {
    Sprite s = Sprite::Shape(SpriteShape::RoundedBox);
    s.cornerRadius = 1;
    return s;
  }();
  auto box = [&](float x0, float x1, ColorRgba color) {
    if (x1 - x0 < 0.5f) return;
    context.DrawSprite(bar, Affine2::FromTrs({(x0 + x1) / 2, cy}, 0, {x1 - x0, -trackH}), color);
  };
  box(left - trackH / 2, left + span + trackH / 2, _backgroundColor);
  box(left - trackH / 2, handleX, _fillColor);
  context.DrawSprite(Sprite::Shape(SpriteShape::Circle),
                     Affine2::FromTrs({handleX, cy}, 0, {knob, -knob}), _handleColor);
}

}  // namespace rw
