#pragma once

#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/image.hpp"

namespace rw::game {

// The fade curtain: a full-screen image whose alpha moves by a fixed step per frame.
class FadeUIView : public ComponentOf<FadeUIView> {
 public:
  static constexpr std::string_view kTypeName = "FadeUIView";
  void VisitFields(FieldVisitor& v) override;

  void SetColorAlpha(float a);
  Task<> FadeIn();
  Task<> FadeOut();
  void SetActiveView(bool active);

  Ref<Image> _fadeImage;
  float _fadeDelta = 0.05f;

 private:
  Task<> FadeTo(float target);

  bool reportedBadDelta_ = false;
};

}  // namespace rw::game
