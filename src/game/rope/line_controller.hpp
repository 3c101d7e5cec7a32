#pragma once

#include <optional>
#include <span>
#include <vector>

#include "game/haptics/move_vibration_manager.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/scene/component.hpp"
#include "platform/tasks/task.hpp"

namespace rw::game {

class LineCollision;
class LineRenderingManager;
class MoveVibrationManager;
class StageControl;

// The visible rope: a polyline that follows the rope path's transforms every frame, and the
// three sequences that end a stage (goal, fail, pull-back).
class LineController : public ComponentOf<LineController> {
 public:
  static constexpr std::string_view kTypeName = "LineController";
  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void SetUpLine(std::span<const ObjectRef> points);
  std::vector<Vec3> GetPositions() const;
  // The polyline's points without a copy (what GetPositions returns).
  const std::vector<Vec3>& Positions() const;
  int GetPointArrayLength() const { return _points ? static_cast<int>(_points->size()) : 0; }
  void SetRopeColor(ColorRgba color);
  Task<> StartGoalProcess(bool isAttachHand, bool isChangeAfterImage,
                          Ref<MoveVibrationManager> vibration);
  Task<> StartFailProcess();
  Task<> DeleteAllCollision();
  Task<> ReturnTheStretchedLineAsync(Ref<MoveVibrationManager> vibration);
  bool IsCantDrawLine() const { return isCantDrawLine; }

  Ref<LineRenderingManager> _lineRenderingManager;
  Ref<LineCollision> _lineCollision;
  Ref<StageControl> _stageManager;

 private:
  void Redraw();

  Ref<LineRenderer> _lineRenderer;
  std::optional<std::vector<ObjectRef>> _points;
  bool isCantDrawLine = false;
  bool isWaitSetPoints = false;
  std::vector<ObjectRef> _setPoints;
};

}  // namespace rw::game
