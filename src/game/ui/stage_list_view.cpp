/*
 * Fills the stage cells and routes their taps, and the title button's, to the controller.
 * Initialize hands each cell this view and the badge sprites, and has to precede SetElementData,
 * whose badges come from them. A chosen level travels from the cell through SelectStage to the
 * controller.
 */
#include "game/ui/stage_list_view.hpp"

#include "game/ui/click_stream.hpp"
#include "game/ui/stage_element.hpp"
#include "game/ui/stage_list_controller.hpp"

namespace rw::game {

void StageListView::VisitFields(FieldVisitor& v) {
  v.Field("_stageElements", _stageElements);
  v.Field("_toTitleButton", _toTitleButton);
  v.Field("_stageListController", _stageListController);
  v.Field("_cleardBadgeSprite", _cleardBadgeSprite);
  v.Field("_notClearedBadgeSprite", _notClearedBadgeSprite);
  v.Field("_newestBadgeSprite", _newestBadgeSprite);
}

void StageListView::Start() {
  Button* button = _toTitleButton.Get();
  if (!button) return;
  SubscribeClickThenWait(
      *button, *this,
      [this] {
        if (StageListController* controller = _stageListController.Get())
          controller->ToTitleScreen();
      },
      kClickWaitMs);
}

void StageListView::Initialize() {
  for (const Ref<StageElement>& element : _stageElements)
    if (element)
      element->Initialize(this, _cleardBadgeSprite, _notClearedBadgeSprite, _newestBadgeSprite);
}

void StageListView::SetElementData(int maxLv, int nowLv) {
  // With maxLv 5, nowLv 5 opens levels 1 to 5, while nowLv 6 closes them all, level 5 included.
  const bool allClosed = nowLv > maxLv;
  for (size_t i = 0; i < _stageElements.size(); ++i) {
    StageElement* element = _stageElements[i].Get();
    if (!element) continue;
    // The level follows from the position in the list, so an empty slot is skipped without
    // renumbering the cells after it, and reordering the authored list changes the levels.
    const int level = static_cast<int>(i) + 1;
    const bool open = !allClosed && level <= maxLv;
    element->SetElementData(level, open, open && level == maxLv);
  }
}

void StageListView::SelectStage(int stageLv) {
  if (StageListController* controller = _stageListController.Get())
    controller->SelectStage(stageLv);
}

}  // namespace rw::game
