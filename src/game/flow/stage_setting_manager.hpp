/*
 * Holds the settings a stage template authors for itself: what happens at the goal, the zoom, the
 * rope's colours, the result texts and the tutorial hand's speed. VisitFields is the one place
 * that exposes the private fields to a visitor under their authored names, and the getters hand
 * them out unchanged, so the defaults below are what a stage gets when it authors nothing. The
 * getters marked override answer through the StageSettings interface; the others need this class
 * itself.
 */
#pragma once

#include <optional>
#include <string>

#include "game/stage_interfaces.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"

namespace rw::game {

// What may differ from stage to stage; authored in each stage template, read-only in play.
class StageSettingManager : public ComponentOf<StageSettingManager, StageSettings> {
 public:
  static constexpr std::string_view kTypeName = "StageSettingManager";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_attachWhenReachTheGoal", _attachWhenReachTheGoal);
    v.Field("_changeImageWhenReachTheGoal", _changeImageWhenReachTheGoal);
    v.Field("_afterGoalImage", _afterGoalImage);
    // 0, the value of a stage that authors none, keeps the scene's camera size in play and
    // means no result zoom; any other size must suit a camera.
    v.Field("_zoomCameraSizeMin", _zoomCameraSizeMin);
    // Stands after Field, so that with a visitor that reads values in, the check sees the new size
    // and not the default 0, which would skip it.
    if (_zoomCameraSizeMin != 0)
      v.Range("_zoomCameraSizeMin", _zoomCameraSizeMin, Camera::kMinSize, Camera::kMaxSize);
    v.Field("_zoomCameraSizeMax", _zoomCameraSizeMax);
    if (_zoomCameraSizeMax != 0)
      v.Range("_zoomCameraSizeMax", _zoomCameraSizeMax, Camera::kMinSize, Camera::kMaxSize);
    v.Field("_zoomSpeed", _zoomSpeed);
    v.Field("_ropeNormalColor", _ropeNormalColor);
    v.Field("_ropeGoalColor", _ropeGoalColor);
    v.Field("_successText", _successText);
    v.Field("_failText", _failText);
    v.Field("_tutorialHandSpeed", _tutorialHandSpeed);
  }

  bool AttachWhenReachTheGoal() const { return _attachWhenReachTheGoal; }
  bool ChangeImageWhenReachTheGoal() const { return _changeImageWhenReachTheGoal; }
  const std::optional<Sprite>& AfterGoalImage() const override { return _afterGoalImage; }
  float ZoomCameraSizeMin() const { return _zoomCameraSizeMin; }
  float ZoomCameraSizeMax() const { return _zoomCameraSizeMax; }
  float ZoomSpeed() const { return _zoomSpeed; }
  ColorRgba RopeNormalColor() const { return _ropeNormalColor; }
  ColorRgba RopeGoalColor() const { return _ropeGoalColor; }
  const std::optional<std::string>& SuccessText() const override { return _successText; }
  const std::optional<std::string>& FailText() const override { return _failText; }
  float TutorialHandSpeed() const { return _tutorialHandSpeed; }

 private:
  bool _attachWhenReachTheGoal = false;
  bool _changeImageWhenReachTheGoal = false;
  std::optional<Sprite> _afterGoalImage;
  // DrawStageArtAhead also takes 0 as not authored and falls back to the camera's own size.
  float _zoomCameraSizeMin = 0;
  float _zoomCameraSizeMax = 0;
  float _zoomSpeed = 0;
  ColorRgba _ropeNormalColor{0, 0, 0, 1};
  // Alpha is 0, so an unauthored goal colour is fully transparent, unlike the opaque black of the
  // normal rope.
  ColorRgba _ropeGoalColor{0, 0, 0, 0};
  // Optional, so a stage without a text of its own can be told from one that authors an empty
  // text.
  std::optional<std::string> _successText;
  std::optional<std::string> _failText;
  float _tutorialHandSpeed = 1.0f;
};

}  // namespace rw::game
