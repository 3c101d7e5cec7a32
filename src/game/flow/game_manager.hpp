#pragma once

#include <optional>
#include <vector>

#include "game/flow/game_status.hpp"
#include "game/services/remote_config_json.hpp"
#include "game/stage_interfaces.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class GameSetting;
class MoveVibrationManager;
class ScoreManager;
class SdkManager;
class StageManager;
class SystemInputController;
class UIControlManager;

// The one top-level component of the main scene: owns the screen state, loads the progress
// record, shows the title, builds each stage from the templates, tears the previous one down
// and moves between title, stage list and play. Also paces the ads between stages.
class GameManager : public ComponentOf<GameManager, StageChoice> {
 public:
  static constexpr std::string_view kTypeName = "GameManager";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  GameStatus GetGameStatus() const { return GameStatus_; }
  void SetGameStatus(GameStatus status) { GameStatus_ = status; }

  Task<> NextStage(bool isShowReward);
  Task<> ReplayStage();
  Task<> DisplayStageSelectList();
  Task<> SelectStage(int stageLv) override;
  void DisplayTitleFromStageList() override;
  Task<> AdsShowTimeCountLoop(DestroyToken token);
  Task<> DispRewardAds();
  void DebugGotoStage(int stageLv);
  // Stage authoring (live reload): builds the stage now played again, with no interstitial.
  void RebuildStageForAuthoring();

  // Which template `stageLv` plays (0-based), after the remote reordering.
  static int ChooseTemplateIndex(int stageLv, int templateCount,
                                 const std::optional<RemoteConfigJson>& remote);
  Ref<StageManager> CurrentStage() const { return _currentStageManager; }
  // 1-based template number of the stage now built; 0 for the test stage or none.
  int CurrentTemplateNumber() const { return currentTemplate_; }
  bool IsStartingGame() const { return startingGame_; }
  // A stored level to play instead of the record's, set before the first frame (not saved
  // until the flow saves).
  void SetStartLevelOverride(int level) { startLevelOverride_ = level; }
  float AdsShowTime() const { return _adsShowTime; }
  float AdsShowTimeLimit() const { return _adsShowTimeLimit; }
  // Has the art of the stage that level `stageLv` builds drawn ahead (see DrawStageArtAhead).
  void DrawStageArtAhead(int stageLv) const;
  int TemplateCount() const { return static_cast<int>(_stages.size()); }

  Ref<UIControlManager> _uiControlManager;
  Ref<ScoreManager> _scoreManager;
  Ref<SdkManager> _sdkManager;
  Ref<SystemInputController> _systemInputController;
  std::vector<ObjectRef> _stages;
  ObjectRef _testStage;
  Ref<GameSetting> _gameSetting;
  Ref<MoveVibrationManager> _moveVibrationManager;

 private:
  Task<> DisplayTitle();
  Task<> StartGame(int stageLv, bool isShowReward);
  Task<> RunStartGame(int stageLv, bool isShowReward);
  Task<> InterstitialGate(bool isShowReward);
  bool HasTestStage() const;
  // Logs and returns true while a stage start runs: `what` is not done.
  bool RefuseWhileStarting(const char* what) const;

  Ref<StageManager> _currentStageManager;
  GameStatus GameStatus_ = GameStatus::None;
  float _adsShowTimeLimit = 0;
  float _adsShowTime = 0;
  std::optional<RemoteConfigJson> remoteConfigData;
  int currentTemplate_ = 0;
  bool startingGame_ = false;
  std::optional<int> startLevelOverride_;
};

}  // namespace rw::game
