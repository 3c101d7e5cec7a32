// One stage frame with 50 moving gimmicks beside a rope wrapped round 20 pins while the finger
// drags the hand (the frame of wrapped_rope.hpp): 15 sliders (8 there and back, 7 turning),
// 10 swings, 10 orbits, 5 fixed orbits and 10 blinkers, each moving object with a collider,
// plus the tutorial hand on its line and the rocking bubble. Their colliders are re-placed
// every step. The gimmicks stay clear of the hand and carry no contact handler and no
// obstacle layer, so the rope keeps its pins; only the fixed orbits' 4 by 2 ellipse brushes
// the rope's far end now and then.
#include <benchmark/benchmark.h>

#include <string>

#include "game/guidance/blink_object_controller.hpp"
#include "game/guidance/fukidashi_controller.hpp"
#include "game/guidance/hint_controller.hpp"
#include "game/guidance/position_move_gimmick.hpp"
#include "game/guidance/rotate_around_gimmick.hpp"
#include "game/guidance/rotate_around_test.hpp"
#include "game/guidance/rotation_move.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "wrapped_rope.hpp"

namespace {

using rw::ObjectRef;
using rw::Vec3;
using rw::bench::WrappedRope;

constexpr int kRopePins = 20;
constexpr int kSettleFrames = 3000;

ObjectRef Solid(rw::test::StageHarness& stage, ObjectRef parent, const std::string& name, Vec3 at) {
  ObjectRef o = stage.scene.CreateObject(name, parent);
  o->SetPosition(at);
  o->AddComponent<rw::BoxCollider2D>().SetSize({0.3f, 0.3f});
  return o;
}

// Up and to the left of the stage, away from the rope (which runs to the right and below).
Vec3 Cell(int index) {
  return {-12.0f + 1.2f * static_cast<float>(index % 10),
          4.0f + 1.5f * static_cast<float>(index / 10), 0};
}

void AddGimmicks(rw::test::StageHarness& stage) {
  using namespace rw::game;
  ObjectRef root = stage.stage->FindChild("InGame")->Handle();
  int cell = 0;
  for (int i = 0; i < 15; ++i, ++cell) {
    const Vec3 at = Cell(cell);
    auto& move =
        Solid(stage, root, "Slider" + std::to_string(i), at)->AddComponent<PositionMoveGimmick>();
    move._startPos = at;
    move._endPos = at + Vec3{0.8f, 0, 0};
    move._moveDuration = 0.7f + 0.05f * static_cast<float>(i);
    move.isMoveFromStart = true;
    move.isTurn = i >= 8;
  }
  for (int i = 0; i < 10; ++i, ++cell) {
    auto& swing =
        Solid(stage, root, "Swing" + std::to_string(i), Cell(cell))->AddComponent<RotationMove>();
    swing._startRotation = {0, 0, -40};
    swing._endRotation = {0, 0, 40};
    swing._duration = 0.6f + 0.05f * static_cast<float>(i);
    swing._isMoveFromStart = true;
  }
  // The orbits run round the origin inside the stage's pins.
  for (int i = 0; i < 10; ++i, ++cell) {
    ObjectRef target = Solid(stage, root, "Orbiter" + std::to_string(i), Cell(cell));
    auto& orbit = stage.scene.CreateObject("Orbit" + std::to_string(i), root)
                      ->AddComponent<RotateAroundGimmick>();
    orbit._target = target;
    orbit._width = 0.3f + 0.05f * static_cast<float>(i);
    orbit._height = 0.3f + 0.05f * static_cast<float>(i);
  }
  for (int i = 0; i < 5; ++i, ++cell) {
    ObjectRef target = Solid(stage, root, "Ring" + std::to_string(i), Cell(cell));
    target->AddComponent<RotateAroundTest>()._target = target;
  }
  for (int i = 0; i < 10; ++i, ++cell) {
    ObjectRef blinker = stage.scene.CreateObject("Blink" + std::to_string(i), root);
    auto& blink = blinker->AddComponent<BlinkObjectController>();
    blink._object1 = Solid(stage, blinker, "LookA" + std::to_string(i), Cell(cell));
    blink._object2 = Solid(stage, blinker, "LookB" + std::to_string(i), Cell(cell));
    blink._durationMilSec = 100 + 20 * i;
  }

  ObjectRef line = stage.scene.CreateObject("HintLine", root);
  auto& lineRenderer = line->AddComponent<rw::LineRenderer>();
  lineRenderer.SetPositions({{-6, -2, 0}, {-4, 0, 0}, {-6, 2, 0}, {-8, 0, 0}});
  auto& hand = stage.scene.CreateObject("HintHand", root)->AddComponent<rw::SpriteRenderer>();
  auto& hint = stage.scene.CreateObject("Hint", root)->AddComponent<HintController>();
  hint._hintLineRenderer = &lineRenderer;
  hint._handSprite = &hand;
  hint.SetActiveHintLine(true);
  hint.EnableTutorial(3);
  ObjectRef bubble = stage.scene.CreateObject("Bubble", root);
  auto& rocker = bubble->AddComponent<FukidashiController>();
  rocker._centerObj = stage.scene.CreateObject("BubblePivot", bubble);
  rocker._rotateDuration = 0.5f;
  rocker.SetActiveFukidashi(true);
}

void BM_GimmickStageFrame(benchmark::State& state) {
  const bool gimmicks = state.range(0) != 0;
  WrappedRope rope(kRopePins, gimmicks ? AddGimmicks : nullptr);
  // A minute of play first: the gimmicks' periods differ, and the buffers of the rarer
  // moments (a fixed orbit brushing the rope) reach their size.
  for (int i = 0; i < kSettleFrames; ++i) rope.Frame();
  const size_t tasks = rope.Stage().scene.Tasks().Count();
  if (!rw::bench::MeasureFrames(state, rope)) return;
  if (rope.Stage().scene.Tasks().Count() != tasks) {
    state.SkipWithError("a gimmick's task ended or a new one started");
    return;
  }
  state.counters["tweens"] =
      benchmark::Counter(static_cast<double>(rope.Stage().scene.Tweens().ActiveCount()));
}
// 0: the same rope frame without the gimmicks, for the difference they make.
BENCHMARK(BM_GimmickStageFrame)->ArgName("gimmicks")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
