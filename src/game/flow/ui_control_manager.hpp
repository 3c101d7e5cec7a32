#pragma once

#include "platform/scene/component.hpp"

namespace rw::game {

class DebugUIController;
class FadeUIController;
class InGameUIController;
class SplashImageView;
class StageListController;
class TitleUIController;

// The registry through which the game flow and each stage reach the screen-space
// interface's controllers; every getter hands its field out unchanged.
class UIControlManager : public ComponentOf<UIControlManager> {
 public:
  static constexpr std::string_view kTypeName = "UIControlManager";
  void VisitFields(FieldVisitor& v) override;

  InGameUIController* GetInGameUIConroller() const;
  TitleUIController* GetTitleUIController() const;
  StageListController* GetStageListController() const;
  FadeUIController* GetFadeUIController() const;
  DebugUIController* GetDebugUIController() const;
  SplashImageView* GetSplashImageView() const;

  Ref<InGameUIController> _inGameUIController;
  Ref<TitleUIController> _titleUIController;
  Ref<StageListController> _stageListController;
  Ref<FadeUIController> _fadeUIController;
  Ref<DebugUIController> _debugUIController;
  Ref<SplashImageView> _splashImageView;
};

}  // namespace rw::game
