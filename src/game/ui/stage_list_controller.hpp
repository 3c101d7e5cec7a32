/*
 * Declares the link between the game flow and the stage list view, which holds a reference back to
 * it for its taps.
 */
#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class StageChoice;
class StageListView;

// The stage select list's face to the game flow.
class StageListController : public ComponentOf<StageListController> {
 public:
  static constexpr std::string_view kTypeName = "StageListController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(StageChoice* gameManager);
  void SetStageListInfo(int maxLv, int nowLv);
  void SetActiveStageListView(bool active);
  void SelectStage(int stageLv);
  void ToTitleScreen();

  Ref<StageListView> _stageListView;

 private:
  // Set by Initialize and not listed in VisitFields, unlike the view, which is an authored field.
  Ref<StageChoice> _gameManager;
};

}  // namespace rw::game
