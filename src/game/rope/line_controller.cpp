/*
 * Draws the rope as a polyline through the path's scene objects and runs the sequences that end a
 * stage. SetUpLine parks a new point list; the next Update takes it over, resizes the renderer to
 * match and copies the objects' positions into it. The goal and fail sequences freeze the drawing
 * before they remove the colliders, while the pull-back shortens the applied list itself, point by
 * point.
 */
#include "game/rope/line_controller.hpp"

#include <optional>

#include "game/haptics/move_vibration_manager.hpp"
#include "game/rope/line_collision.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/stage_interfaces.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

namespace {
constexpr float kPullBackSpeed = 15.0f;
constexpr float kArrivalDistance = 0.05f;
// Positions returns a reference, so the case without a renderer needs an empty list that outlives
// the call.
const std::vector<Vec3> kNoPositions;
}  // namespace

void LineController::VisitFields(FieldVisitor& v) {
  v.Field("_lineRenderingManager", _lineRenderingManager);
  v.Field("_lineCollision", _lineCollision);
  v.Field("_stageManager", _stageManager);
}

void LineController::Awake() {
  _lineRenderer = Object().GetComponent<LineRenderer>();
  LineRenderer* line = _lineRenderer.Get();
  if (!line) {
    log::Error("LineController on '" + Object().Path() + "' needs a LineRenderer on its object");
    return;
  }
  line->SetNumCornerVertices(50);
  line->SetStartWidth(0.08f);
  line->SetEndWidth(0.08f);
}

void LineController::SetUpLine(std::span<const ObjectRef> points) {
  if (isCantDrawLine) return;
  _setPoints.assign(points.begin(), points.end());
  isWaitSetPoints = true;
}

const std::vector<Vec3>& LineController::Positions() const {
  const LineRenderer* line = _lineRenderer.Get();
  return line ? line->GetPositions() : kNoPositions;
}

std::vector<Vec3> LineController::GetPositions() const {
  return Positions();
}

void LineController::SetRopeColor(ColorRgba color) {
  if (LineRenderer* line = _lineRenderer.Get()) {
    line->SetStartColor(color);
    line->SetEndColor(color);
  }
}

void LineController::Redraw() {
  LineRenderer* line = _lineRenderer.Get();
  if (!line || !_points) return;
  for (size_t i = 0; i < _points->size(); ++i)
    if (const SceneObject* point = (*_points)[i].Get())
      line->SetPosition(static_cast<int>(i), point->Position());
}

void LineController::Update() {
  if (!_points && !isWaitSetPoints) return;
  if (isWaitSetPoints) {
    if (LineRenderer* line = _lineRenderer.Get())
      line->SetPositionCount(static_cast<int>(_setPoints.size()));
    // The optional stays empty until a first list arrives, which is how Update and the pull-back
    // recognise that there is no rope yet.
    if (!_points) _points.emplace();
    _points->assign(_setPoints.begin(), _setPoints.end());
    isWaitSetPoints = false;
  }
  if (isCantDrawLine) return;
  Redraw();
}

Task<> LineController::StartGoalProcess(bool isAttachHand, bool isChangeAfterImage,
                                        Ref<MoveVibrationManager> vibration) {
  if (LineRenderingManager* rope = _lineRenderingManager.Get()) {
    if (isAttachHand) rope->AttachGoalToHand();
    if (isChangeAfterImage) {
      rope->ChangeToAfterGoalImage();
      if (vibration) vibration->VibrationIfGoalImgChanged();
    }
  }
  // Set before the await, because collider removal spans several frames in which the rope manager
  // must already refuse moves and new wraps.
  isCantDrawLine = true;
  co_await DeleteAllCollision();
}

Task<> LineController::StartFailProcess() {
  isCantDrawLine = true;
  co_await DeleteAllCollision();
}

Task<> LineController::DeleteAllCollision() {
  if (Ref<LineCollision> collision = _lineCollision) co_await collision->DeleteAllCollision();
}

Task<> LineController::ReturnTheStretchedLineAsync(Ref<MoveVibrationManager> vibration) {
  if (!_points) co_return;
  // The last entry is the hand, so with three points the legs run 2 to 1, then 1 to 0, and the
  // start point remains.
  int index = static_cast<int>(_points->size()) - 1;
  while (index >= 1) {
    // The travelling point goes on from where this sequence put it: a moving gimmick on a
    // wrapped object would otherwise carry it away again every frame, and the leg would
    // never end.
    std::optional<Vec3> at;
    while (true) {
      // Looked up again after each awaited frame, since either object may be gone by then; the leg
      // then ends early and its point is still dropped.
      SceneObject* travelling = (*_points)[static_cast<size_t>(index)].Get();
      const SceneObject* target = (*_points)[static_cast<size_t>(index) - 1].Get();
      if (!travelling || !target) break;
      const Vec3 from = at ? *at : travelling->Position();
      const Vec3 to = target->Position();
      const float distance = Distance(from, to);
      if (distance <= kArrivalDistance) break;
      const float step = GetScene().DeltaTime() * kPullBackSpeed;
      // Clamped so the point cannot overshoot: a 0.02 s frame gives a step of 0.3, which covers
      // 30% of a distance of 1 but lands exactly on a target 0.2 away.
      const Vec3 next = step >= distance ? to : from + (to - from) * (step / distance);
      travelling->SetPosition(next);
      at = next;
      // On later legs the travelling point is a wrapped object, so the hand has to be carried
      // along separately.
      if (LineRenderingManager* rope = _lineRenderingManager.Get())
        rope->SetHandPosition(next.XY());
      Redraw();
      co_await NextFrame(1, GetDestroyToken());
    }
    _points->pop_back();
    // The renderer shrinks with the list, otherwise the dropped point's vertex would stay drawn.
    if (LineRenderer* line = _lineRenderer.Get())
      line->SetPositionCount(static_cast<int>(_points->size()));
    if (vibration) vibration->VibrationIfReturnTheStretchedLine();
    co_await Delay(100, GetDestroyToken());
    --index;
  }
}

}  // namespace rw::game
