/*
 * Forwards fades and instant alpha changes to the curtain view. Without a view the calls do
 * nothing and the two fade tasks finish without waiting.
 */
#include "game/ui/fade_ui_controller.hpp"

#include "game/ui/fade_ui_view.hpp"

namespace rw::game {

void FadeUIController::VisitFields(FieldVisitor& v) {
  v.Field("_fadeUIView", _fadeUIView);
}

Task<> FadeUIController::FadeIn() {
  if (Ref<FadeUIView> view = _fadeUIView) co_await view->FadeIn();
}

Task<> FadeUIController::FadeOut() {
  if (Ref<FadeUIView> view = _fadeUIView) co_await view->FadeOut();
}

// A fade still running overwrites this in its next frame, since it writes back its own copy of the
// colour.
void FadeUIController::SetDark() {
  if (FadeUIView* view = _fadeUIView.Get()) view->SetColorAlpha(1);
}

void FadeUIController::SetClear() {
  if (FadeUIView* view = _fadeUIView.Get()) view->SetColorAlpha(0);
}

void FadeUIController::SetActiveFadeUI(bool active) {
  if (FadeUIView* view = _fadeUIView.Get()) view->SetActiveView(active);
}

}  // namespace rw::game
