/*
 * Drives one frame of the scene and its systems in a fixed order, with frame time saved up and
 * spent in equal physics steps.
 */
#include "platform/frame/frame_loop.hpp"

#include <algorithm>

#include "platform/scene/scene.hpp"

namespace rw {

void FrameLoop::AddSystemBefore(FrameSystem& system, FrameSystem& next) {
  // When next is absent, find gives end(), so the system goes last.
  systems_.insert(std::find(systems_.begin(), systems_.end(), &next), &system);
}

void FrameLoop::RemoveSystem(FrameSystem& system) {
  std::erase(systems_, &system);
}

void FrameLoop::Step(float deltaTime) {
  scene_.BeginFrame(deltaTime);
  for (FrameSystem* s : systems_) s->BeginFrame();
  scene_.RunStarts();
  // Rounding slack so that 0.02 s frames take exactly one step each.
  accumulator_ += deltaTime;
  // The remainder carries over: a 0.05 s frame takes two steps and leaves about 0.01 s.
  while (accumulator_ + 1e-7 >= kFixedStep) {
    accumulator_ -= kFixedStep;
    ++fixedSteps_;
    for (FrameSystem* s : systems_) s->FixedStep(kFixedStep);
  }
  scene_.RunUpdates();
  scene_.RunTasksAndTweens();
  for (FrameSystem* s : systems_) s->LateFrame();
  scene_.EndFrame();
  for (FrameSystem* s : systems_) s->EndFrame();
}

}  // namespace rw
