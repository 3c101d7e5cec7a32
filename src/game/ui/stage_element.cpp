/*
 * Shows one level of the stage list and passes its tap on to the list view. Initialize brings the
 * view and the badge sprites and has to come before SetElementData, which chooses among those
 * sprites. The click handler reads the view and the level at the tap, so subscribing in Start does
 * not depend on either being set.
 */
#include "game/ui/stage_element.hpp"

#include <string>

#include "game/ui/click_stream.hpp"
#include "game/ui/stage_list_view.hpp"

namespace rw::game {

void StageElement::VisitFields(FieldVisitor& v) {
  v.Field("_button", _button);
  v.Field("_text", _text);
  v.Field("_clearBadgeImage", _clearBadgeImage);
}

void StageElement::Start() {
  Button* button = _button.Get();
  if (!button) return;
  SubscribeClickThenWait(
      *button, *this,
      [this] {
        if (StageListView* view = _stageListView.Get()) view->SelectStage(_level);
      },
      kClickWaitMs);
}

void StageElement::Initialize(StageListView* stageListView, const Sprite& clearedSprite,
                              const Sprite& notClearedSprite, const Sprite& newestSprite) {
  _stageListView = stageListView;
  _clearedSprite = clearedSprite;
  _notClearedSprite = notClearedSprite;
  _newestSprite = newestSprite;
  ShowBadge(_notClearedSprite);
}

void StageElement::SetElementData(int level, bool isCleared, bool isNewest) {
  if (Text* text = _text.Get()) text->SetText(std::to_string(level));
  _isCleared = isCleared;
  _level = level;
  if (Button* button = _button.Get()) button->SetEnabled(isCleared);
  // The view passes "open" as isCleared, so the newest level counts as cleared too: with maxLv 3,
  // level 2 shows the cleared badge, 3 the newest and 4 the not-cleared one, its button disabled.
  ShowBadge(!isCleared ? _notClearedSprite : isNewest ? _newestSprite : _clearedSprite);
}

void StageElement::ShowBadge(const Sprite& sprite) {
  if (Image* badge = _clearBadgeImage.Get()) badge->SetSprite(sprite);
}

}  // namespace rw::game
