#pragma once

#include <vector>

#include "platform/input/input_system.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

class LineRenderingManager;

// What the interface has under a screen point: bit 0 a "UITapable" element, bit 1 another.
enum class TapableUIEnum { None = 0, ButtonOnly = 1, OtherUIOnly = 2, ButtonAndOtherUI = 3 };

// Turns the first finger (or, on the desktop, the left mouse button) into hand drags on the
// current stage's rope. Touches that land on tappable interface elements are left alone.
class SystemInputController : public ComponentOf<SystemInputController> {
 public:
  static constexpr std::string_view kTypeName = "SystemInputController";
  void Update() override;

  void Initialize(LineRenderingManager* lineRenderingManager);
  void SetActiveUpdate(bool isActive) { _isActive = isActive; }
  bool IsActiveUpdate() const { return _isActive; }

  Vec2 touchPosition;
  TouchPhase touchPhase = TouchPhase::Began;
  int jointLayerMask = 1024;

 private:
  TapableUIEnum IsTapableUGUIHit(Vec3 mousePos) const;

  Ref<LineRenderingManager> _lineRenderingManager;
  bool _isActive = false;
  // The last hit test's answer, kept while neither the touch position nor the interface
  // (UiSystem::HitTestStamp) changes: the answer is asked for on every touch frame.
  struct HitMemo {
    const UiSystem* ui = nullptr;
    uint64_t stamp = 0;
    Vec2 position;
    TapableUIEnum answer = TapableUIEnum::None;
  };
  mutable HitMemo hitMemo_;
};

}  // namespace rw::game
