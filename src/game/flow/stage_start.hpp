#pragma once

namespace rw::game {

class GameManager;
class LineRenderingManager;
class MoveVibrationManager;
class ScoreManager;
class SdkManager;
class StageManager;
class SystemInputController;
class UIControlManager;

// What a stage is handed when it starts. The flow fills it from its managers; the stage
// harness of the tests from the few it has, leaving the others empty.
struct StageContext {
  GameManager* game = nullptr;
  UIControlManager* ui = nullptr;
  SdkManager* sdk = nullptr;
  ScoreManager* score = nullptr;
  MoveVibrationManager* vibration = nullptr;
  SystemInputController* input = nullptr;
  int stageLv = 1;
  int templateCount = 1;
  // The first stages play with their tutorial (the hint line and the tutorial hand at once).
  bool tutorial = false;
};

// Starts the play of a stage just copied from its template: its managers handed over, the
// touch input bound to its rope, the title hidden, the HUD and the stage list told of it (and
// an open list closed), the stage's play begun, the banner shown and the start reported to
// the analytics. The one way a stage starts, for the flow and for the test harness; whatever
// the context leaves empty is passed over.
void BeginStage(StageManager& stage, LineRenderingManager& rope, const StageContext& context);

// Has the art of `stage` (a live stage or a stage template) drawn ahead, off the main thread,
// as its camera shows it in play or, `zoomedOut`, at the end of the result zoom where the
// panels show, so the frames that first show it do not draw it. Nothing without a drawing
// run.
void DrawStageArtAhead(const StageManager& stage, bool zoomedOut);

}  // namespace rw::game
