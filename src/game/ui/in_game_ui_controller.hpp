#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class InGameUIView;
class StageControl;

// The in-game HUD's face to the game flow; re-pointed at each new stage.
class InGameUIController : public ComponentOf<InGameUIController> {
 public:
  static constexpr std::string_view kTypeName = "InGameUIController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(StageControl* stageManager);
  void SetActiveInGameUI(bool active);
  void SetActiveHint(bool active);
  void SetLevel(int level);
  void DisplayStageList();
  void StageSkip();
  void DisplayHint();

  Ref<InGameUIView> _inGameUIView;

 private:
  Ref<StageControl> _stageManager;
};

}  // namespace rw::game
