/*
 * Declares a go-between with two ends: the HUD view, which is a visited field, and the stage,
 * which is handed in through Initialize and is not visited. Both are looked up again at each call,
 * so either may be absent.
 */
#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class InGameUIView;
class StageControl;

// Connects the HUD's debug panel to the stage now played.
class DebugUIController : public ComponentOf<DebugUIController> {
 public:
  static constexpr std::string_view kTypeName = "DebugUIController";
  void VisitFields(FieldVisitor& v) override;

  void Initialize(StageControl* stageManager, int debugStageSelectMaxLv);
  void DebugSetRopeAngle(float angle);
  void DebugGotoStage(int stageLv);
  void DebugSetRopeBreakWaitCount(float countf);
  void DebugSetVibrationAmp(float amplitude);
  void DebugIntAdsTimer(float timer, float remoteConfigTime);

  Ref<InGameUIView> _inGameUIView;

 private:
  Ref<StageControl> _stageManager;
};

}  // namespace rw::game
