#include "game/rope/line_rendering_manager.hpp"

#include <algorithm>
#include <cmath>

#include "game/haptics/move_vibration_manager.hpp"
#include "game/rope/hand_collision.hpp"
#include "game/rope/hand_mark2.hpp"
#include "game/rope/line_controller.hpp"
#include "game/rope/rope_geometry.hpp"
#include "game/sound/sound_cues.hpp"
#include "game/stage_interfaces.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {

namespace {
constexpr float kPullBackStep = 0.1f;
constexpr float kPushAwayFactor = 0.005f;
constexpr float kRayLength = 100.0f;
// How far past a side sensor its obstacle's surface is looked for, as a share of the
// sensor's distance from the hand.
constexpr float kSideReach = 2.0f;
constexpr float kSideEpsilon = 1e-3f;
constexpr float kRadiansToDegrees = 57.29578f;
// Below this squared length a move counts as none: the float nearest (1e-5)^2.
constexpr float kNoMoveLengthSquared = 9.9999994e-11f;
}  // namespace

void LineRenderingManager::VisitFields(FieldVisitor& v) {
  v.Field("_hand", _hand);
  v.Field("_handMark2", _handMark2);
  v.Field("_goalObj", _goalObj);
  v.Field("_lineController", _lineController);
  v.Field("_startPoint", _startPoint);
}

void LineRenderingManager::Awake() {
  _handObj = _handMark2 ? _handMark2->ObjectHandle() : _hand;
  if (SceneObject* hand = _handObj.Get()) _handRigidbody2D = hand->GetComponent<RigidBody2D>();
}

void LineRenderingManager::Start() {
  if (SceneObject* start = _startPoint.Get())
    AppendEntry(_startPoint, -1, _startPoint, {}, start->Name());
  else
    log::Error("LineRenderingManager on '" + Object().Path() + "' has no start point");
}

void LineRenderingManager::Initialize(StageSettings* stageSettingManager,
                                      MoveVibrationManager* moveVibrationManager) {
  _stageSettingManager = stageSettingManager;
  _moveVibrationManager = moveVibrationManager;
  RopeBreakAngle = 60;
  RopeBreakWaitNum = 10;
}

void LineRenderingManager::StartMove(float x, float y) {
  _latestMovePos = {x, y};
  blocked_ = false;
  if (!IsCantDrawLine()) PlayCue(GetScene(), Cue::Grab);
}

void LineRenderingManager::AppendEntry(ObjectRef point, int index, ObjectRef parent,
                                       const std::vector<ObjectRef>& relational,
                                       const std::string& name) {
  _hookableIndexList.push_back(index);
  _pointTransforms.push_back(point);
  _hookableParentList.push_back(parent);
  _relationalObjectsList.push_back(relational);
  _hookablePinNameList.push_back(name);
}

void LineRenderingManager::PopEntry() {
  _pointTransforms.pop_back();
  _hookableParentList.pop_back();
  _relationalObjectsList.pop_back();
  _hookableIndexList.pop_back();
  _hookablePinNameList.pop_back();
}

void LineRenderingManager::Move(float x, float y) {
  if (IsCantDrawLine()) return;
  isHandOn_ = true;
  RigidBody2D* body = _handRigidbody2D.Get();
  SceneObject* hand = _handObj.Get();
  const Vec2 finger{x, y};
  if (_latestMovePos.LengthSquared() < kNoMoveLengthSquared || (_latestMovePos == finger)) {
    _latestMovePos = finger;
    if (body) body->SetVelocity({});
    return;
  }
  Vec2 d = finger - _latestMovePos;
  _latestMovePos = finger;

  HandMark2* mark = _handMark2.Get();
  bool blocked = false;
  if (mark) {
    const Vec2 u = d.Normalized();
    // All four sides are asked on every step, in this order, whatever the direction: each
    // answer writes its own "Flag = " line.
    const bool up = mark->IsEnterUpCollision();
    const bool bottom = mark->IsEnterBottomCollision();
    const bool left = mark->IsEnterLeftCollision();
    const bool right = mark->IsEnterRightCollision();
    if (u.y > 0 && up && SideBlocks(*mark, HandCollisionKind::Up, {0, 1})) {
      d.y = 0;
      blocked = true;
    }
    if (u.y < 0 && bottom && SideBlocks(*mark, HandCollisionKind::Bottom, {0, -1})) {
      d.y = 0;
      blocked = true;
    }
    if (u.x < 0 && left && SideBlocks(*mark, HandCollisionKind::Left, {-1, 0})) {
      d.x = 0;
      blocked = true;
    }
    if (u.x > 0 && right && SideBlocks(*mark, HandCollisionKind::Right, {1, 0})) {
      d.x = 0;
      blocked = true;
    }
  }

  if (body && hand) {
    if (mark && (mark->IsAllCollisionOn() || mark->IsAllInTheCollider())) {
      const SceneObject* last = _pointTransforms.empty() ? nullptr : _pointTransforms.back().Get();
      const Vec2 toLast = last ? last->Position().XY() - hand->Position().XY() : Vec2{};
      const Vec2 v = toLast.Normalized();
      body->SetPosition(body->Position() + v * kPullBackStep);
      blocked = true;
      log::Info("### returnMoveVec = " + VectorText(v));
    } else if (IsOnCollision && !PointsAwayFromObstacles(d)) {
      const SceneObject* obstacle = collisionObj.Get();
      if (obstacle)
        body->SetPosition(body->Position() -
                          (obstacle->Position().XY() - hand->Position().XY()) * kPushAwayFactor);
      blocked = true;
    } else {
      // A rotation that is running or cooling down drops the new one; skip starting it.
      if (_rotateWaitCount <= 0)
        StartTask(RotateHand(body->Rotation(), std::atan2(d.y, d.x) * kRadiansToDegrees),
                  "RotateHand");
      body->SetPosition(body->Position() + d);
      if (MoveVibrationManager* vibration = _moveVibrationManager.Get())
        vibration->VibrationIfNotInAction(d.Length());
    }
  }

  // One knock as the hand meets a wall, not one a frame while it stays there.
  if (blocked && !blocked_) PlayCue(GetScene(), Cue::Blocked);
  blocked_ = blocked;

  const size_t n = _pointTransforms.size();
  if (n >= 2 && _hookableParentList[n - 1] && hand && !IsCrossTheLine(hand->Position())) {
    ++_waitNumForRemovePoint;
    log::Info("removePoint num = " + std::to_string(_waitNumForRemovePoint));
    if (RopeBreakWaitNum <= 0) RopeBreakWaitNum = 1;
    if (_waitNumForRemovePoint >= RopeBreakWaitNum) RemovePoint();
  }

  if (LineController* line = _lineController.Get()) {
    lineArray_.assign(_pointTransforms.begin(), _pointTransforms.end());
    lineArray_.push_back(_handObj);
    line->SetUpLine(lineArray_);
  }
}

void LineRenderingManager::TouchObstacle(const ObjectRef& obstacle, Vec2 normal) {
  for (auto& [object, n] : obstacleNormals_)
    if (object == obstacle) {
      n = normal;
      return;
    }
  obstacleNormals_.emplace_back(obstacle, normal);
}

void LineRenderingManager::LeaveObstacle(const ObjectRef& obstacle) {
  std::erase_if(obstacleNormals_,
                [&](const auto& entry) { return !entry.first || entry.first == obstacle; });
}

// A sensor names the side of the hand it sits on when it meets an obstacle, and the sensors
// turn with the hand: turned toward a corner, a sensor on the floor beside the hand reports
// Left or Right and would hold back every step along the floor, away from the other wall,
// for as long as it stays on the floor. So a side that sensors report holds the drag back
// only while something lies that way: an obstacle straight along the drag from the hand's
// centre within the sensors' reach, or, along the ray from the centre through a reporting
// sensor, a surface that the drag would run into.
bool LineRenderingManager::SideBlocks(const HandMark2& mark, HandCollisionKind side,
                                      Vec2 direction) {
  const SceneObject* hand = _handObj.Get();
  PhysicsWorld* physics = GetScene().System<PhysicsWorld>();
  if (!hand || !physics) return true;
  const Vec2 centre = hand->Position().XY();
  const uint32_t placement = GetScene().Layers().Mask({"Placement"});
  float reach = 0;
  for (const Ref<HandCollision>& ref : mark._handCollisions) {
    const HandCollision* sensor = ref.Get();
    if (!sensor || !sensor->IsStay() || sensor->GetNowKind() != side) continue;
    const Vec2 toSensor = sensor->Object().Position().XY() - centre;
    const float distance = toSensor.Length();
    if (distance <= kSideEpsilon) return true;
    reach = std::max(reach, distance * kSideReach);
    const auto hit =
        physics->RayCast(centre, toSensor / distance, distance * kSideReach, placement);
    if (hit && (hit->distance <= 0 || Dot(hit->normal, direction) < -kSideEpsilon)) return true;
  }
  // A side that no sensor reports (set from elsewhere) holds as it is.
  if (reach <= 0) return true;
  return physics->RayCast(centre, direction, reach, placement).has_value();
}

// The push-away ignores the finger so that a hand touching an obstacle comes off it, but it
// pushes from the obstacle's centre, which beside a long wall points along the wall, and in
// a corner into the other wall: the hand would stay on them for the rest of the drag. A step
// that runs into none of the touched obstacles (by their contact normals) is taken as it is.
bool LineRenderingManager::PointsAwayFromObstacles(Vec2 d) const {
  if (d.LengthSquared() <= 0) return false;
  bool any = false;
  for (const auto& [object, normal] : obstacleNormals_) {
    if (!object) continue;
    if (d.x * normal.x + d.y * normal.y > 0) return false;
    any = true;
  }
  return any;
}

bool LineRenderingManager::IsCrossTheLine(Vec3 origin) {
  const size_t n = _pointTransforms.size();
  if (n < 2) return false;
  const SceneObject* before = _pointTransforms[n - 2].Get();
  PhysicsWorld* physics = GetScene().System<PhysicsWorld>();
  if (!before || !physics) return false;
  const Vec3 delta = before->Position() - origin;
  const float length = delta.Length();
  const Vec2 r = length > 1e-12f ? Vec2{delta.x / length, delta.y / length} : Vec2{};
  auto hit = physics->RayCast(origin.XY(), r, kRayLength, GetScene().Layers().Mask({"Placement"}));
  if (!hit) return false;
  const SceneObject* hitObject = hit->object.Get();
  const std::string& h = hitObject ? hitObject->Name() : std::string();
  if (h == _hookablePinNameList[n - 2]) return IsCrossRelationalObjects(h);
  return true;
}

bool LineRenderingManager::IsCrossRelationalObjects(const std::string& name) const {
  if (_relationalObjectsList.size() < 2) return false;
  for (const auto& objects : _relationalObjectsList)
    for (const ObjectRef& o : objects)
      if (const SceneObject* object = o.Get(); object && object->Name() == name) return true;
  return false;
}

void LineRenderingManager::AddPoint(ObjectRef point, int hookableIndex,
                                    const std::string& hookableObjName, ObjectRef parentObject,
                                    const std::vector<ObjectRef>& relationalObjects) {
  const size_t n = _hookableIndexList.size();
  if (n >= 1 && hookableIndex == _hookableIndexList[n - 1]) return;
  if (n >= 2 && hookableIndex == _hookableIndexList[n - 2]) return;
  AppendEntry(point, hookableIndex, parentObject, relationalObjects, hookableObjName);
  _waitNumForRemovePoint = 0;
  PlayCue(GetScene(), Cue::PinCatch, static_cast<int>(_pointTransforms.size()) - 1);
  if (MoveVibrationManager* vibration = _moveVibrationManager.Get()) vibration->ThroughPin();
}

void LineRenderingManager::RemovePoint() {
  if (_pointTransforms.empty()) return;
  PopEntry();
  _waitNumForRemovePoint = 0;
  PlayCue(GetScene(), Cue::PinRelease);
}

bool LineRenderingManager::IsCantDrawLine() const {
  const LineController* line = _lineController.Get();
  return line && line->IsCantDrawLine();
}

Task<> LineRenderingManager::RotateHand(float fromRotate, float toRotate) {
  if (_rotateWaitCount > 0) co_return;
  while (_rotateWaitCount <= 9) {
    const float t = std::clamp(static_cast<float>(_rotateWaitCount) / 10.0f, 0.0f, 1.0f);
    if (RigidBody2D* body = _handRigidbody2D.Get())
      body->SetRotation(fromRotate + (toRotate - fromRotate) * t - 180.0f);
    ++_rotateWaitCount;
    co_await NextFrame();
  }
  co_await Delay(500);
  _rotateWaitCount = 0;
}

void LineRenderingManager::SetHandPosition(Vec2 pos) {
  if (SceneObject* hand = _handObj.Get()) hand->SetPosition({pos.x, pos.y, 0});
}

void LineRenderingManager::AttachGoalToHand() {
  SceneObject* goal = _goalObj.Get();
  SceneObject* hand = _handObj.Get();
  if (!goal || !hand) return;
  const Vec3 p = hand->Position();
  goal->SetPosition({p.x, p.y + hand->LocalScale().y, p.z});
  goal->SetParent(_hand, true);
}

void LineRenderingManager::ChangeToAfterGoalImage() {
  const StageSettings* settings = _stageSettingManager.Get();
  SceneObject* goal = _goalObj.Get();
  if (!settings || !goal || !settings->AfterGoalImage()) return;
  if (auto* renderer = goal->GetComponent<SpriteRenderer>())
    renderer->SetSprite(*settings->AfterGoalImage());
}

}  // namespace rw::game
