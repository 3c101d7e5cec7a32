#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/rope/hand_collision_kind.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class HandMark2;
class LineController;
class MoveVibrationManager;
class StageSettings;

// The rope path: the points the rope is wrapped around, from the start point to the last
// object it caught, followed by the hand. Turns finger movement into hand movement (side
// blocking, pull-back, push-away, turning) and unwraps the last point once the way back to
// the point before it has been found free often enough.
class LineRenderingManager : public ComponentOf<LineRenderingManager> {
 public:
  static constexpr std::string_view kTypeName = "LineRenderingManager";
  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  void Initialize(StageSettings* stageSettingManager, MoveVibrationManager* moveVibrationManager);
  void StartMove(float x, float y);
  void Move(float x, float y);
  void HandOffButton() { isHandOn_ = false; }
  Task<> RotateHand(float fromRotate, float toRotate);
  void AddPoint(ObjectRef point, int hookableIndex, const std::string& hookableObjName,
                ObjectRef parentObject, const std::vector<ObjectRef>& relationalObjects);
  bool IsCrossRelationalObjects(const std::string& hitColliderObjName) const;
  bool IsCantDrawLine() const;
  void SetHandPosition(Vec2 pos);
  void AttachGoalToHand();
  void ChangeToAfterGoalImage();

  bool IsOnCollision = false;
  ObjectRef collisionObj;
  // Kept by `Hand` from its solid contacts with obstacles: each obstacle it touches, with the
  // contact normal from the hand toward it.
  void TouchObstacle(const ObjectRef& obstacle, Vec2 normal);
  void LeaveObstacle(const ObjectRef& obstacle);
  bool IsHandOn() const { return isHandOn_; }
  float RopeBreakAngle = 0;
  int RopeBreakWaitNum = 0;

  // The path, entry 0 the start point.
  size_t PointCount() const { return _pointTransforms.size(); }
  const std::vector<ObjectRef>& PointTransforms() const { return _pointTransforms; }
  const std::vector<int>& HookableIndexList() const { return _hookableIndexList; }
  const std::vector<std::string>& HookablePinNameList() const { return _hookablePinNameList; }
  int WaitNumForRemovePoint() const { return _waitNumForRemovePoint; }
  ObjectRef HandObject() const { return _handObj; }

  ObjectRef _hand;
  Ref<HandMark2> _handMark2;
  ObjectRef _goalObj;
  Ref<LineController> _lineController;
  ObjectRef _startPoint;

 private:
  void RemovePoint();
  bool SideBlocks(const HandMark2& mark, HandCollisionKind side, Vec2 direction);
  bool PointsAwayFromObstacles(Vec2 d) const;
  bool IsCrossTheLine(Vec3 origin);
  // The path is five lists, one entry each per point; these two keep them in step.
  void AppendEntry(ObjectRef point, int index, ObjectRef parent,
                   const std::vector<ObjectRef>& relational, const std::string& name);
  void PopEntry();

  Ref<StageSettings> _stageSettingManager;
  Ref<MoveVibrationManager> _moveVibrationManager;
  Ref<RigidBody2D> _handRigidbody2D;
  std::vector<ObjectRef> _pointTransforms;
  std::vector<int> _hookableIndexList;
  std::vector<ObjectRef> _hookableParentList;
  std::vector<std::vector<ObjectRef>> _relationalObjectsList;
  std::vector<std::string> _hookablePinNameList;
  int _waitNumForRemovePoint = 0;
  Vec2 _latestMovePos;
  int _rotateWaitCount = 0;
  bool isHandOn_ = false;
  bool blocked_ = false;
  ObjectRef _handObj;
  std::vector<std::pair<ObjectRef, Vec2>> obstacleNormals_;
  // Reused for the array handed to the line each step, so dragging allocates nothing.
  std::vector<ObjectRef> lineArray_;
};

}  // namespace rw::game
