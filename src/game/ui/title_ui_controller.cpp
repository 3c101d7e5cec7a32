#include "game/ui/title_ui_controller.hpp"

#include "game/ui/title_ui_view.hpp"
#include "platform/log/log.hpp"

namespace rw::game {

void TitleUIController::VisitFields(FieldVisitor& v) {
  v.Field("_titleUIView", _titleUIView);
}

void TitleUIController::DisplayTitleUI() {
  isStartButtonPushed_ = false;
  TitleUIView* view = _titleUIView.Get();
  if (!view) return;
  view->Object().SetActive(true);
  view->SetActiveMoveButton(true);
}

void TitleUIController::PushStartButton() {
  if (isStartButtonPushed_) {
    log::Info("PushStartButton = true ");
    return;
  }
  log::Info("PushStartButton -> true ");
  isStartButtonPushed_ = true;
}

void TitleUIController::SetActiveStartUIView(bool active) {
  TitleUIView* view = _titleUIView.Get();
  if (!view) return;
  // The pulse stops at the end of its cycle; showing the view this way starts none.
  view->SetActiveMoveButton(false);
  view->Object().SetActive(active);
}

}  // namespace rw::game
