#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"
#include "platform/tasks/task.hpp"

namespace rw {

class Scene;
class TweenManager;

enum class Ease : uint8_t { OutQuad, Linear };
enum class LoopType : uint8_t { Restart, Yoyo };

// Something whose colour a tween can drive (images, sprites, text).
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual ColorRgba GetColor() const = 0;
  virtual void SetColor(ColorRgba color) = 0;
};

// Handle to a running tween; empty once it completed or was killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  bool IsActive() const;
  // Stops the tween where it is; its completion callback does not run.
  void Kill();

  TweenHandle& SetEase(Ease ease);
  // Total number of plays (-1 endless); a yoyo play goes back the way it came.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> callback);
  // Ends the tween (as Kill does) when the token's object is destroyed.
  TweenHandle& SetLink(DestroyToken token);

  // co_await handle.Await(): resumes once the tween is no longer active.
  auto Await(DestroyToken token = {}) const {
    return WaitUntil([h = *this] { return !h.IsActive(); }, token);
  }

 private:
  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Advances every tween by game time, once per frame.
class TweenManager {
 public:
  explicit TweenManager(Scene& scene) : scene_(scene) {}

  // World position of the object.
  TweenHandle Move(ObjectRef target, Vec3 to, float seconds);
  TweenHandle MoveLocal(ObjectRef target, Vec3 to, float seconds);
  // World orientation (Euler degrees), each axis the shortest way round.
  TweenHandle Rotate(ObjectRef target, Vec3 toEuler, float seconds);
  TweenHandle Scale(ObjectRef target, Vec3 to, float seconds);
  // `owner` guards `target`: the tween ends when the owner's object is destroyed.
  TweenHandle Color(ObjectRef owner, ColorTarget& target, ColorRgba to, float seconds);

  void Advance(float deltaTime);
  void KillAll();
  size_t ActiveCount() const;

 private:
  friend class TweenHandle;
  enum class Kind : uint8_t { Position, LocalPosition, Rotation, Scale, Color };
  struct Tween {
    uint32_t generation = 1;
    bool active = false;
    Kind kind = Kind::Position;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int played = 0;
    float duration = 0;
    float elapsed = 0;
    float from[4] = {};
    float to[4] = {};
    ObjectRef target;
    ColorTarget* color = nullptr;
    DestroyToken link;
    std::function<void()> onComplete;
  };

  TweenHandle Add(Kind kind, ObjectRef target, const float* from, const float* to, float seconds,
                  ColorTarget* color = nullptr);
  Tween* Find(uint32_t index, uint32_t generation);
  void Apply(Tween& tween, float t);
  void Release(uint32_t index);

  [[maybe_unused]] Scene& scene_;  // unread so far; clang would fail the build
  std::vector<Tween> tweens_;
  std::vector<uint32_t> free_;
  std::vector<std::function<void()>> completed_;  // reused each frame
};

}  // namespace rw
