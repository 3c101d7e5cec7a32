#pragma once

#include <vector>

#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/button.hpp"

namespace rw::game {

class StageElement;
class StageListController;

// The stage list's widgets: the cells in level order, the back button and the three badges.
class StageListView : public ComponentOf<StageListView> {
 public:
  static constexpr std::string_view kTypeName = "StageListView";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void Initialize();
  // Opens levels 1 to maxLv (maxLv the newest), or none when nowLv is past maxLv.
  void SetElementData(int maxLv, int nowLv);
  void SelectStage(int stageLv);

  std::vector<Ref<StageElement>> _stageElements;
  Ref<Button> _toTitleButton;
  Ref<StageListController> _stageListController;
  Sprite _cleardBadgeSprite;
  Sprite _notClearedBadgeSprite;
  Sprite _newestBadgeSprite;
};

}  // namespace rw::game
