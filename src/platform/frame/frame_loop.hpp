#pragma once

#include <cstdint>
#include <vector>

namespace rw {

class Scene;

// A host system driven by the frame loop (physics, input, rendering, the store).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // Before anything else in the frame: poll input.
  virtual void BeginFrame() {}
  // Zero or more times per frame, each a fixed physics step.
  virtual void FixedStep(float step) { (void)step; }
  // After updates, tasks and tweens: what the logic left is ready to be drawn.
  virtual void LateFrame() {}
  // After end-of-frame destruction: persist, present.
  virtual void EndFrame() {}
};

// One frame: clock, input, starts, fixed physics steps, updates, tasks and tweens, delayed
// calls, late systems, end-of-frame destruction, end systems.
class FrameLoop {
 public:
  static constexpr float kFixedStep = 0.02f;

  explicit FrameLoop(Scene& scene) : scene_(scene) {}
  // Systems run in the order they were added; the loop does not own them.
  void AddSystem(FrameSystem& system) { systems_.push_back(&system); }
  // Puts `system` right before `next` (at the end when `next` is not in the loop).
  void AddSystemBefore(FrameSystem& system, FrameSystem& next);
  void RemoveSystem(FrameSystem& system);

  void Step(float deltaTime);
  Scene& GetScene() const { return scene_; }
  // Fixed steps taken so far.
  uint64_t FixedStepCount() const { return fixedSteps_; }
  // The fixed steps start afresh: the next one comes a whole fixed step of frame time after
  // the frame that runs next has begun. A recorded play and its replay, both started so, take
  // their physics steps in the same frames whatever ran before them.
  void RestartFixedSteps() { accumulator_ = 0; }

 private:
  Scene& scene_;
  std::vector<FrameSystem*> systems_;
  double accumulator_ = 0;
  uint64_t fixedSteps_ = 0;
};

}  // namespace rw
