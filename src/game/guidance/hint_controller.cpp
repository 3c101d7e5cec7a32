#include "game/guidance/hint_controller.hpp"

#include <vector>

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

namespace rw::game {

namespace {
SceneObject* ObjectOf(const ComponentRefBase& ref) {
  Component* c = ref.GetBase();
  return c ? &c->Object() : nullptr;
}
}  // namespace

void HintController::VisitFields(FieldVisitor& v) {
  v.Field("_hintLineRenderer", _hintLineRenderer);
  v.Field("_handSprite", _handSprite);
  v.Field("isMoveHand", isMoveHand);
}

void HintController::Initialize() {
  if (SceneObject* hand = ObjectOf(_handSprite)) hand->SetActive(false);
}

void HintController::SetActiveHintLine(bool active) {
  if (SceneObject* line = ObjectOf(_hintLineRenderer)) line->SetActive(active);
  if (SceneObject* hand = ObjectOf(_handSprite)) hand->SetActive(active);
}

void HintController::EnableTutorial(float handSpeed) {
  StartTask(TutorialAsync(handSpeed), "Tutorial");
}

void HintController::DisableTutorial() {
  isMoveHand = false;
  if (SceneObject* hand = ObjectOf(_handSprite)) hand->SetActive(false);
}

Task<> HintController::TutorialAsync(float handSpeed) {
  const LineRenderer* line = _hintLineRenderer.Get();
  // Without a hand there is nothing to show, so the run ends like one without points.
  if (!line || line->PositionCount() == 0 || !(handSpeed > 0) || !_handSprite) co_return;

  // A copy: later edits of the line do not reach this run.
  std::vector<Vec3> positions = line->GetPositions();
  if (!line->UseWorldSpace())
    for (Vec3& p : positions) p = line->Object().TransformPoint(p);

  isMoveHand = true;
  Vec3 beginPos{0, 0, 0};
  while (isMoveHand) {
    bool isFirst = true;
    for (const Vec3& p : positions) {
      if (!isMoveHand) break;
      SceneObject* hand = ObjectOf(_handSprite);
      if (!hand) co_return;
      if (isFirst || !hand->ActiveSelf()) {
        hand->SetActive(true);
        hand->SetPosition(p);
        beginPos = p;
        isFirst = false;
        continue;
      }
      // The move's time is the speed over the distance from where the hand was placed.
      const float d = Distance(beginPos, p);
      if (!(d > 0)) {
        // Same point as where the hand was placed: no time at all, placed this frame.
        hand->SetPosition(p);
        continue;
      }
      TweenHandle move = GetScene()
                             .Tweens()
                             .Move(hand->Handle(), p, handSpeed / d)
                             .SetEase(Ease::Linear)
                             .SetLink(hand->GetDestroyToken());
      co_await move.Await();
    }
    co_await Delay(500);
  }
}

}  // namespace rw::game
