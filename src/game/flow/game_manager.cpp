/*
 * Drives the game from the title into a stage and from stage to stage. Start loads the progress
 * record and then starts two tasks: an ad timer and the title, which waits for the start button.
 * The start button, next, replay, a stage choice, the debug jump and the authoring rebuild all
 * lead to StartGame, which keeps startingGame_ raised while RunStartGame swaps the stages behind a
 * dark curtain. The flow is made of coroutines, and objects can disappear during a co_await, so
 * handles are copied into locals and tested again after a wait.
 */
#include "game/flow/game_manager.hpp"

#include <cstdint>
#include <string>

#include "game/flow/game_setting.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_start.hpp"
#include "game/flow/ui_control_manager.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/rope/system_input_controller.hpp"
#include "game/services/remote_config_parser.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/ui/debug_ui_controller.hpp"
#include "game/ui/fade_ui_controller.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void GameManager::VisitFields(FieldVisitor& v) {
  v.Field("_uiControlManager", _uiControlManager);
  v.Field("_scoreManager", _scoreManager);
  v.Field("_sdkManager", _sdkManager);
  v.Field("_systemInputController", _systemInputController);
  v.Field("_stages", _stages);
  v.Field("_testStage", _testStage);
  v.Field("_gameSetting", _gameSetting);
  v.Field("_moveVibrationManager", _moveVibrationManager);
}

// A test stage takes the place of the templates: RunStartGame uses that very object instead of
// instantiating one, and DrawStageArtAhead has nothing to prepare.
bool GameManager::HasTestStage() const {
  return static_cast<bool>(_testStage);
}

void GameManager::Start() {
  // Without these three references neither task starts. Later code such as NextStage and
  // SelectStage relies on this and uses _scoreManager and _uiControlManager without testing them.
  if (!_scoreManager || !_uiControlManager || !_systemInputController) {
    log::Error("GameManager on '" + Object().Path() +
               "' needs _scoreManager, _uiControlManager and _systemInputController");
    return;
  }
  // Only logged, not fatal: the title still comes up, and RunStartGame logs its own error when it
  // finds no stage to build.
  if (_stages.empty() && !HasTestStage())
    log::Error("GameManager on '" + Object().Path() + "' has no stage templates and no test stage");
  _scoreManager->Load();
  // A stored level of 0 or less is treated as no usable record. The override is applied last, so
  // neither the loaded record nor Initialize can replace it.
  if (_scoreManager->StageLv <= 0) _scoreManager->Initialize();
  if (startLevelOverride_) _scoreManager->StageLv = *startLevelOverride_;
  StartTask(AdsShowTimeCountLoop(GetDestroyToken()), "AdsShowTimeCountLoop");
  StartTask(DisplayTitle(), "DisplayTitle");
}

// Runs at start-up and again when the stage list returns to the title. The curtain goes dark first
// so that the services and the art can be prepared behind it; the title is put up before the
// fade-in reveals it.
Task<> GameManager::DisplayTitle() {
  Ref<UIControlManager> ui = _uiControlManager;  // looked at again after every wait
  if (FadeUIController* fade = ui ? ui->GetFadeUIController() : nullptr) {
    fade->SetActiveFadeUI(true);
    fade->SetDark();
  }
  // The title's and the HUD's art, while the curtain is dark and the services start.
  if (RenderSystem* render = GetScene().System<RenderSystem>(); render && ui) {
    if (const TitleUIController* title = ui->GetTitleUIController())
      render->DrawInterfaceArtAhead(title->Object());
    if (const InGameUIController* hud = ui->GetInGameUIConroller())
      render->DrawInterfaceArtAhead(hud->Object());
  }
  // Skipped once the SDK reports itself initialised, so a later return to the title keeps the
  // remote stage order and the ad timer as they are. The handle is tested again after the wait,
  // before the configuration is read from it.
  if (Ref<SdkManager> sdk = _sdkManager; sdk && !sdk->IsInitialized()) {
    co_await sdk->Initialize();
    _adsShowTimeLimit = 0;
    _adsShowTime = 0;
    if (sdk)
      remoteConfigData =
          RemoteConfigParser::ToRemoteConfigObject(sdk->GetStageSelectConfigStringValue());
  }
  if (SdkManager* sdk = _sdkManager.Get()) sdk->SetActiveBannerVisibility(false);
  GameStatus_ = GameStatus::Title;
  Ref<TitleUIController> title = ui ? ui->GetTitleUIController() : nullptr;
  if (title) title->DisplayTitleUI();
  if (Ref<FadeUIController> fade = ui ? ui->GetFadeUIController() : nullptr) {
    co_await fade->FadeIn();
    if (fade) fade->SetActiveFadeUI(false);
  }
  if (!title) {
    log::Error("GameManager: the main scene has no title screen to start from");
    co_return;
  }
  // The stage the start button builds, while the title shows (not in its first frames, which
  // draw the title's own art).
  if (_scoreManager) DrawStageArtAhead(_scoreManager->StageLv);
  // Also true when the title is gone, since otherwise the wait would have nothing left to end it.
  // The test after the wait then keeps a vanished title from starting a stage.
  auto pushed = [title] { return !title || title->IsStartButtonPushed(); };
  co_await WaitUntil(pushed);
  if (title) StartTask(StartGame(_scoreManager->StageLv, false), "StartGame");
}

// Levels wrap round the templates. With 10 templates, level 13 gives (13 - 1) % 10 = 2, the third
// one. If entry 2 of the remote list is 7, the result becomes 6; if it is 11, or the list has only
// two entries, the result stays 2. With no templates the result is 0, which is no valid index, so
// callers test for an empty list first.
int GameManager::ChooseTemplateIndex(int stageLv, int templateCount,
                                     const std::optional<RemoteConfigJson>& remote) {
  if (templateCount <= 0) return 0;
  // stageLv - 1 < 1 asked without the subtraction, which overflows at the smallest int.
  int i = stageLv < 2 ? 0 : (stageLv - 1) % templateCount;
  if (remote && remote->stagelist && !remote->stagelist->empty()) {
    const std::vector<int32_t>& list = *remote->stagelist;
    // Entries are 1-based template numbers; one that names no template leaves i as it is.
    if (static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] <= templateCount &&
        list[static_cast<size_t>(i)] >= 1)
      i = list[static_cast<size_t>(i)] - 1;
  }
  return i;
}

// Looks at the template itself without instantiating it. The index comes from the same function
// and remote data as in RunStartGame, so the art prepared belongs to the stage that this level
// will build.
void GameManager::DrawStageArtAhead(int stageLv) const {
  if (HasTestStage() || _stages.empty()) return;
  const ObjectRef& stage =
      _stages[static_cast<size_t>(ChooseTemplateIndex(stageLv, TemplateCount(), remoteConfigData))];
  if (const StageManager* manager = stage ? stage->GetComponent<StageManager>() : nullptr)
    game::DrawStageArtAhead(*manager, false);
}

// NextStage, SelectStage and DebugGotoStage ask this before they change the record or the screen.
// StartGame asks as well, which covers the routes that go straight to it, such as replay and the
// title.
bool GameManager::RefuseWhileStarting(const char* what) const {
  if (!startingGame_) return false;
  log::Info(std::string("GameManager: a stage is already starting; ") + what + " is dropped");
  return true;
}

Task<> GameManager::StartGame(int stageLv, bool isShowReward) {
  // Two stage starts at once would build two stages; the later request is dropped.
  if (RefuseWhileStarting(("the start of stage level " + std::to_string(stageLv)).c_str()))
    co_return;
  // Raised before the first wait, so a request that comes in on a later frame finds it set. The
  // destructor of Clear lowers it however RunStartGame ends, its early returns included; a flag
  // left up would refuse every later start.
  startingGame_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{startingGame_};
  co_await RunStartGame(stageLv, isShowReward);
}

// The order hides the swap: fade out, input off, old stage removed, ad gate, new stage built, fade
// in, input on. Starting the new stage before the fade-in means that the curtain opens on a stage
// already set up.
Task<> GameManager::RunStartGame(int stageLv, bool isShowReward) {
  // Handles, not references: each is looked at again after every wait.
  Ref<UIControlManager> ui = _uiControlManager;
  Ref<ScoreManager> score = _scoreManager;
  Ref<SystemInputController> input = _systemInputController;
  GameStatus_ = GameStatus::WaitInGame;
  if (Ref<FadeUIController> fade = ui ? ui->GetFadeUIController() : nullptr) {
    fade->SetActiveFadeUI(true);
    co_await fade->FadeOut();
  }
  if (input) input->SetActiveUpdate(false);
  if (InGameUIController* hud = ui ? ui->GetInGameUIConroller() : nullptr)
    hud->SetActiveInGameUI(false);

  // With no current stage, as on the first start, this block is skipped and the interstitial gate
  // with it. ClearObject is awaited before the destroy because it works on the stage's own parts,
  // and the stage may have gone by the time it returns.
  if (Ref<StageManager> previous = _currentStageManager) {
    co_await previous->ClearObject();
    if (previous) GetScene().Destroy(previous->ObjectHandle());
    _currentStageManager = {};
    currentTemplate_ = 0;
    co_await NextFrame();
    co_await InterstitialGate(isShowReward);
  }

  ObjectRef stage;
  int templateNumber = 0;
  // The test stage is used in place while a template is instantiated, so the failure paths below
  // destroy only an instance and spare the test stage.
  if (HasTestStage()) {
    stage = _testStage;
  } else if (!_stages.empty()) {
    const int index = ChooseTemplateIndex(stageLv, TemplateCount(), remoteConfigData);
    stage = GetScene().Instantiate(_stages[static_cast<size_t>(index)]);
    templateNumber = index + 1;
  }
  // Both components are looked up on the stage's root object alone, so a template that carries
  // either of them on a child is turned down below.
  StageManager* stageManager = stage ? stage->GetComponent<StageManager>() : nullptr;
  auto* rope = stage ? stage->GetComponent<LineRenderingManager>() : nullptr;
  if (!ui || !score) {  // the main scene is being torn down
    if (stage && stage != _testStage) GetScene().Destroy(stage);
    co_return;
  }
  if (!stageManager || !rope) {
    log::Error("GameManager: stage level " + std::to_string(stageLv) +
               " has no stage with a StageManager and a LineRenderingManager on its root");
    if (stage && stage != _testStage) GetScene().Destroy(stage);
    co_return;
  }
  // Set only after both components were found, so a failed build leaves no current stage behind.
  _currentStageManager = stageManager;
  currentTemplate_ = templateNumber;
  // The pointers come from handles tested above or may be null, as with the SDK, vibration and
  // input. The tutorial flag follows the stored level: 1 and 2 get it, 3 does not.
  BeginStage(*stageManager, *rope,
             {.game = this,
              .ui = ui.Get(),
              .sdk = _sdkManager.Get(),
              .score = score.Get(),
              .vibration = _moveVibrationManager.Get(),
              .input = input.Get(),
              .stageLv = stageLv,
              .templateCount = TemplateCount(),
              .tutorial = score->StageLv < 3});
  if (Ref<FadeUIController> fade = ui->GetFadeUIController()) {
    co_await fade->FadeIn();
    if (fade) fade->SetActiveFadeUI(false);
  }
  if (input) input->SetActiveUpdate(true);
}

// Runs between the removal of the old stage and the building of the next, and each early return
// means no ad this time. After a rewarded ad the timer is refilled instead, so the player does not
// get two ads in a row.
Task<> GameManager::InterstitialGate(bool isShowReward) {
  Ref<SdkManager> sdk = _sdkManager;
  if (!sdk) co_return;
  Ref<ScoreManager> score = _scoreManager;  // looked at again after the wait
  if (!score) co_return;
  // The remote value is 64-bit; only its low 32 bits are a level.
  const auto startLv = static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<uint64_t>(sdk->GetShowAdsStartStageLvLongValue())));
  // A start level of 0 sets no lower bound. NextStage raises the stored level before this runs, so
  // with a start level of 5 the move from stage 4 to stage 5 already passes, while the one from 3
  // to 4 does not.
  if (startLv != 0 && score->StageLv < startLv) co_return;
  if (isShowReward) {
    _adsShowTime = _adsShowTimeLimit;
    co_return;
  }
  if (_adsShowTimeLimit >= 1.0f && _adsShowTime > 0) co_return;
  co_await sdk->WaitReadyShowInterstitial();
  // The wait can end without an ad being ready, or with a manager gone. Leaving here keeps the
  // stored count to ads that were really asked for.
  if (!sdk || !score || !sdk->IsInterstitialReady()) co_return;
  sdk->StartMaxInterstitial();
  // Raised and saved before the event goes out, so the number reported is the one in the record.
  score->InterstitialCount = ScoreManager::Raised(score->InterstitialCount);
  score->Save();
  sdk->SendEventShowAds(score->InterstitialCount);
  // Holding the flow here keeps RunStartGame from building the next stage behind a running ad. The
  // condition also turns false when the SDK manager goes away, so the wait cannot outlast it.
  if (sdk->IsShowInterstitial()) {
    auto showing = [sdk] { return sdk && sdk->IsShowInterstitial(); };
    co_await WaitWhile(showing);
    _adsShowTime = _adsShowTimeLimit;
  }
}

Task<> GameManager::AdsShowTimeCountLoop(DestroyToken token) {
  while (true) {
    const GameStatus s = GameStatus_;
    if (_adsShowTimeLimit >= 1.0f &&
        (s == GameStatus::PlayInGame || s == GameStatus::ResultSuccess ||
         s == GameStatus::ResultFail))
      _adsShowTime -= GetScene().DeltaTime();
    if (const GameSetting* setting = _gameSetting.Get();
        setting && setting->IsDebugDispIntAdsTimer())
      if (DebugUIController* debug = _uiControlManager->GetDebugUIController())
        debug->DebugIntAdsTimer(_adsShowTime, _adsShowTimeLimit);
    // The loop has no exit of its own; the token ties its frame wait to the life of this
    // component.
    co_await NextFrame(1, token);
  }
}

// Callers await this, so what the player gets for the ad comes after it has closed. Input is off
// for the whole time and comes back on even if the SDK manager disappears during the wait.
Task<> GameManager::DispRewardAds() {
  Ref<SystemInputController> input = _systemInputController;
  Ref<SdkManager> sdk = _sdkManager;
  ScoreManager& score = *_scoreManager;
  if (input) input->SetActiveUpdate(false);
  if (sdk) sdk->StartMaxReward();
  score.RewardCount = ScoreManager::Raised(score.RewardCount);
  score.Save();
  if (sdk) {
    sdk->SendEventShowRewardAds(score.RewardCount);
    auto showing = [sdk] { return sdk && sdk->IsShowReward(); };
    co_await WaitWhile(showing);
  }
  if (input) input->SetActiveUpdate(true);
}

// A request that would start a stage while one is starting is dropped whole, so a second tap
// on Next cannot raise the stored level a second time.
Task<> GameManager::NextStage(bool isShowReward) {
  if (RefuseWhileStarting("the next stage")) co_return;
  ScoreManager& score = *_scoreManager;
  // The new level is stored before the stage is built, so quitting during the fade or the ad still
  // resumes at the new stage.
  score.StageLv = ScoreManager::Raised(score.StageLv);
  score.Save();
  if (SdkManager* sdk = _sdkManager.Get()) sdk->ProgressionStartStage(score.StageLv);
  // Runs as a task of its own, so this one ends at once and its caller does not wait for the fades
  // and the ad.
  StartTask(StartGame(score.StageLv, isShowReward), "StartGame");
  co_return;
}

// The stored level is left alone, so the same stage is built again. The false flag lets the
// interstitial gate apply to a replay too.
Task<> GameManager::ReplayStage() {
  StartTask(StartGame(_scoreManager->StageLv, false), "StartGame");
  co_return;
}

void GameManager::RebuildStageForAuthoring() {
  // The reward flag skips the interstitial gate: an author saving a stage file wants no ad.
  StartTask(StartGame(_scoreManager->StageLv, true), "StartGame");
}

Task<> GameManager::DisplayStageSelectList() {
  // Nothing here turns input on again; RunStartGame does so after the fade-in of the stage started
  // next.
  if (SystemInputController* input = _systemInputController.Get()) input->SetActiveUpdate(false);
  if (StageListController* list = _uiControlManager->GetStageListController()) {
    list->Initialize(this);
    list->SetStageListInfo(HasTestStage() ? TemplateCount() : 1, _scoreManager->StageLv);
    list->SetActiveStageListView(true);
  }
  GameStatus_ = GameStatus::StageSelect;
  co_return;
}

Task<> GameManager::SelectStage(int stageLv) {
  if (RefuseWhileStarting("the stage choice")) co_return;
  // Tested for a running start first, so a refused choice leaves both the stage and the list on
  // screen. DisableStage only hides the old stage; RunStartGame destroys it once the curtain is
  // down.
  if (StageManager* stage = _currentStageManager.Get()) stage->DisableStage();
  if (StageListController* list = _uiControlManager->GetStageListController())
    list->SetActiveStageListView(false);
  StartTask(StartGame(stageLv, false), "StartGame");
  co_return;
}

// The stage is hidden but stays the current one. The next start from the title therefore finds it
// as the previous stage, tears it down and passes through the interstitial gate.
void GameManager::DisplayTitleFromStageList() {
  if (StageManager* stage = _currentStageManager.Get()) stage->DisableStage();
  if (StageListController* list = _uiControlManager->GetStageListController())
    list->SetActiveStageListView(false);
  StartTask(DisplayTitle(), "DisplayTitle");
}

// Writes the level into the record in memory, so a later replay or next stage carries on from it.
// Nothing here saves it; it reaches storage with the flow's next save.
void GameManager::DebugGotoStage(int stageLv) {
  if (RefuseWhileStarting("the debug jump")) return;
  _scoreManager->StageLv = stageLv;
  StartTask(StartGame(_scoreManager->StageLv, false), "StartGame");
}

}  // namespace rw::game
