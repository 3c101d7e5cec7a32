#include "game/flow/game_manager.hpp"

#include "game/flow/stage_manager.hpp"
#include "game/haptics/move_vibration_manager.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/rope/system_input_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

void GameManager::VisitFields(FieldVisitor& v) {
  v.Field("_systemInputController", _systemInputController);
  v.Field("_stages", _stages);
  v.Field("_testStage", _testStage);
  v.Field("_moveVibrationManager", _moveVibrationManager);
}

void GameManager::Start() {
  GetScene().Tasks().Start(StartGame(1), GetDestroyToken(), "StartGame");
}

int GameManager::TemplateIndex(int stageLv, int templateCount) {
  if (templateCount <= 0 || stageLv - 1 < 1) return 0;
  return (stageLv - 1) % templateCount;
}

Task<> GameManager::StartGame(int stageLv) {
  gameStatus_ = GameStatus::WaitInGame;
  if (SystemInputController* input = _systemInputController.Get()) input->SetActiveUpdate(false);
  if (Ref<StageManager> previous = _currentStageManager) {
    co_await previous->ClearObject();
    if (previous) GetScene().Destroy(previous->ObjectHandle());
    co_await NextFrame();
  }

  ObjectRef stage;
  if (_testStage) {
    stage = _testStage;
  } else if (!_stages.empty()) {
    const ObjectRef& chosen =
        _stages[static_cast<size_t>(TemplateIndex(stageLv, static_cast<int>(_stages.size())))];
    stage = GetScene().Instantiate(chosen);
  }
  StageManager* stageManager = stage ? stage->GetComponent<StageManager>() : nullptr;
  auto* rope = stage ? stage->GetComponent<LineRenderingManager>() : nullptr;
  if (!stageManager || !rope) {
    log::Error("GameManager: stage level " + std::to_string(stageLv) +
               " has no stage with a StageManager and a LineRenderingManager on its root");
    co_return;
  }
  _currentStageManager = stageManager;
  stageManager->Initialize(this, _moveVibrationManager.Get(), stageLv);
  if (SystemInputController* input = _systemInputController.Get()) input->Initialize(rope);
  stageManager->StartInGame(stageLv < 3);
  if (SystemInputController* input = _systemInputController.Get()) input->SetActiveUpdate(true);
}

}  // namespace rw::game
