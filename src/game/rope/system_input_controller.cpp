/*
 * Turns one pointer into calls on the rope manager, once per frame while the controller is active.
 * Update reads the mouse or the first touch into a phase and a position, asks the interface what
 * lies there and, unless a tappable element is hit, passes the point on in world coordinates.
 * Until Initialize has supplied a manager, the input is read but goes nowhere.
 */
#include "game/rope/system_input_controller.hpp"

#include "game/rope/line_rendering_manager.hpp"
#include "game/scene_conventions.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

void SystemInputController::Initialize(LineRenderingManager* lineRenderingManager) {
  _lineRenderingManager = lineRenderingManager;
}

TapableUIEnum SystemInputController::IsTapableUGUIHit(Vec3 mousePos) const {
  const UiSystem* ui = GetScene().System<UiSystem>();
  if (!ui) return TapableUIEnum::None;
  const uint64_t stamp = ui->HitTestStamp();
  // A fresh memo has a null ui, which cannot match the non-null one here, so its default answer is
  // not mistaken for a result.
  if (hitMemo_.ui == ui && hitMemo_.stamp == stamp && hitMemo_.position == mousePos.XY())
    return hitMemo_.answer;
  const UiSystem::TagHits hits = ui->TagsUnder(mousePos.XY(), kTapableTag);
  const auto answer = static_cast<TapableUIEnum>((hits.tagged ? 1 : 0) | (hits.other ? 2 : 0));
  hitMemo_ = {ui, stamp, mousePos.XY(), answer};
  return answer;
}

void SystemInputController::Update() {
  if (!_isActive) return;
  const InputSystem* input = GetScene().System<InputSystem>();
  if (!input) return;
  if (input->IsDesktopEditor()) {
    const MouseState& mouse = input->Mouse();
    // Down and up are tested before held, so a press or release wins over a plain drag in the same
    // frame.
    if (mouse.leftDown)
      touchPhase = TouchPhase::Began;
    else if (mouse.leftUp)
      touchPhase = TouchPhase::Ended;
    else if (mouse.leftHeld)
      touchPhase = TouchPhase::Moved;
    else
      return;
    touchPosition = mouse.position;
  } else {
    if (input->TouchCount() < 1) return;
    const Touch& touch = input->GetTouch(0);
    touchPhase = touch.phase;
    touchPosition = touch.position;
  }

  const Vec3 screen(touchPosition, 0);
  const int hit = static_cast<int>(IsTapableUGUIHit(screen));
  // Values 1 and 3 stop here; 2, an untagged element alone, lets the drag through.
  if (hit & 1) return;
  const Camera* camera = Camera::Main(GetScene());
  LineRenderingManager* rope = _lineRenderingManager.Get();
  if (!camera || !rope) return;
  switch (touchPhase) {
    case TouchPhase::Began: {
      const Vec3 world = camera->ScreenToWorldPoint(screen);
      rope->StartMove(world.x, world.y);
      break;
    }
    case TouchPhase::Ended:
      rope->HandOffButton();
      break;
    case TouchPhase::Moved: {
      const Vec3 world = camera->ScreenToWorldPoint(screen);
      rope->Move(world.x, world.y);
      break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
      break;
  }
}

}  // namespace rw::game
