/*
 * Brings a freshly copied stage into play and has stage art drawn before it is needed. BeginStage
 * first hands the managers over and sets up the interface, then starts the stage, and only after
 * that reports to the analytics and asks for the next stage's art. DrawStageArtAhead works out the
 * camera size at which the art will be seen and passes it to the render system.
 */
#include "game/flow/stage_start.hpp"

#include "game/flow/game_manager.hpp"

#include "game/flow/stage_manager.hpp"
#include "game/flow/stage_setting_manager.hpp"
#include "game/flow/ui_control_manager.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/rope/system_input_controller.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/ui/in_game_ui_controller.hpp"
#include "game/ui/stage_list_controller.hpp"
#include "game/ui/title_ui_controller.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void BeginStage(StageManager& stage, LineRenderingManager& rope, const StageContext& context) {
  stage.Initialize(context.game, context.ui, context.sdk, context.score, context.vibration,
                   context.stageLv, context.templateCount);
  if (context.input) context.input->Initialize(&rope);
  InGameUIController* hud = nullptr;
  if (UIControlManager* ui = context.ui) {
    if (TitleUIController* title = ui->GetTitleUIController()) title->SetActiveStartUIView(false);
    hud = ui->GetInGameUIConroller();
    if (hud) hud->Initialize(&stage);
    if (StageListController* list = ui->GetStageListController()) {
      list->Initialize(context.game);
      // A list opened while this start was on its way would stand over the new stage, out of
      // date and with the hand live under it.
      list->SetActiveStageListView(false);
    }
  }
  ScoreManager* score = context.score;
  if (hud) {
    hud->SetActiveInGameUI(true);
    if (score) hud->SetLevel(score->StageLv);
  }
  SdkManager* sdk = context.sdk;
  // Cleared before StartInGame, so nothing the new stage sets while starting is wiped.
  if (sdk) sdk->ClearFlagForStage();
  stage.StartInGame(context.tutorial);
  if (sdk) sdk->SetActiveBannerVisibility(true);
  // The result panels, shown at the end of the zoom.
  DrawStageArtAhead(stage, true);
  if (!score) return;
  // PlayedStageLv is the highest level started so far. With 4 stored, starting level 5 reports the
  // progression and saves 5; replaying level 3 afterwards skips this block and sends just the
  // stage start event.
  if (score->PlayedStageLv < score->StageLv) {
    if (sdk) sdk->ProgressionStartStage(score->StageLv);
    score->PlayedStageLv = score->StageLv;
    score->Save();
  }
  if (sdk) sdk->SendEventStageStart(score->StageLv);
  // The stage Next builds.
  if (context.game) context.game->DrawStageArtAhead(ScoreManager::Raised(score->StageLv));
}

void DrawStageArtAhead(const StageManager& stage, bool zoomedOut) {
  RenderSystem* render = stage.GetScene().System<RenderSystem>();
  const Camera* camera = stage._mainCamera.Get();
  if (!render || !camera) return;
  float size = camera->OrthographicSize();
  if (const StageSettingManager* settings = stage._stageSettingManager.Get()) {
    const float authored =
        zoomedOut ? settings->ZoomCameraSizeMax() : settings->ZoomCameraSizeMin();
    // An authored size replaces the camera's current one only when positive: with a maximum of 8
    // the zoomed-out art is drawn for size 8, with 0 for the size the camera has now.
    if (authored > 0) size = authored;
  }
  render->DrawArtAhead(stage.Object(), camera->Object().Position().XY(), size);
}

}  // namespace rw::game
