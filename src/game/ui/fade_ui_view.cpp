#include "game/ui/fade_ui_view.hpp"

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void FadeUIView::VisitFields(FieldVisitor& v) {
  v.Field("_fadeImage", _fadeImage);
  v.Field("_fadeDelta", _fadeDelta);
}

void FadeUIView::SetColorAlpha(float a) {
  Image* image = _fadeImage.Get();
  if (!image) return;
  ColorRgba color = image->GetColor();
  color.a = a;
  image->SetColor(color);
}

void FadeUIView::SetActiveView(bool active) {
  Object().SetActive(active);
}

Task<> FadeUIView::FadeIn() {
  return FadeTo(0);
}
Task<> FadeUIView::FadeOut() {
  return FadeTo(1);
}

// Steps a private copy of the colour toward `target` (0 or 1) once per frame and writes the
// whole copy back each time; the last step is clamped to the target in the same frame.
Task<> FadeUIView::FadeTo(float target) {
  Ref<FadeUIView> self = this;
  Ref<Image> image = _fadeImage;
  if (!image) co_return;
  ColorRgba color = image->GetColor();
  if (!(_fadeDelta > 0)) {
    // A step of zero would never arrive: the curtain jumps to its end instead.
    if (!reportedBadDelta_) {
      log::Error("FadeUIView on '" + Object().Path() + "': _fadeDelta " +
                 std::to_string(_fadeDelta) + " is not above 0; fading at once");
      reportedBadDelta_ = true;
    }
    color.a = target;
    image->SetColor(color);
    co_return;
  }
  const float step = target > 0 ? _fadeDelta : -_fadeDelta;
  while (true) {
    co_await NextFrame();
    if (!self || !image) co_return;
    color.a += step;
    image->SetColor(color);
    if (target > 0 ? color.a < 1 : color.a > 0) continue;
    color.a = target;
    image->SetColor(color);
    co_return;
  }
}

}  // namespace rw::game
