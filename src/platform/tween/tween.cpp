/*
 * Runs timed changes of an object's transform or of a colour. Starting one reads the current
 * value, stores it with the goal in a slot of tweens_ and returns a handle made of slot index and
 * generation. Advance moves the live slots on by the frame's time, writes the blended values
 * through Apply, frees slots that are finished or whose object is gone, and then runs the
 * completion callbacks. Freed slots are reused, so handles go through Find, which rejects an old
 * generation.
 */
#include "platform/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

// ---- handle --------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
  return manager_ && manager_->Find(index_, generation_) != nullptr;
}

void TweenHandle::Kill() {
  if (manager_ && manager_->Find(index_, generation_)) manager_->Release(index_);
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* t = manager_ ? manager_->Find(index_, generation_) : nullptr) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (auto* t = manager_ ? manager_->Find(index_, generation_) : nullptr) {
    t->loops = count == 0 ? 1 : count;
    t->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* t = manager_ ? manager_->Find(index_, generation_) : nullptr)
    t->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetLink(DestroyToken token) {
  if (auto* t = manager_ ? manager_->Find(index_, generation_) : nullptr) t->link = token;
  return *this;
}

// ---- manager -------------------------------------------------------------------------------

TweenManager::Tween* TweenManager::Find(uint32_t index, uint32_t generation) {
  if (index >= tweens_.size()) return nullptr;
  Tween& t = tweens_[index];
  return t.active && t.generation == generation ? &t : nullptr;
}

// Call only for an active slot, or its index would enter free_ twice and two tweens would share
// it. Raising the generation makes existing handles stale at once.
void TweenManager::Release(uint32_t index) {
  Tween& t = tweens_[index];
  t.active = false;
  ++t.generation;
  t.onComplete = nullptr;
  t.color = nullptr;
  free_.push_back(index);
}

TweenHandle TweenManager::Add(Kind kind, ObjectRef target, const float* from, const float* to,
                              float seconds, ColorTarget* color) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(tweens_.size());
    tweens_.emplace_back();
  }
  Tween& t = tweens_[index];
  // The reset below would put the generation back to 1 and let old handles match again, so it is
  // carried over.
  const uint32_t generation = t.generation;
  t = Tween{};
  t.generation = generation;
  t.active = true;
  t.kind = kind;
  t.duration = std::max(0.0f, seconds);
  t.target = target;
  t.color = color;
  std::copy(from, from + 4, t.from);
  std::copy(to, to + 4, t.to);
  return TweenHandle(this, index, generation);
}

// The start is read here, not at the first Advance. An empty target gives an empty handle, on
// which chained setters do nothing. The fourth number only pads the shared four-float blend.
TweenHandle TweenManager::Move(ObjectRef target, Vec3 to, float seconds) {
  if (!target) return {};
  const Vec3 p = target->Position();
  const float a[4] = {p.x, p.y, p.z, 0}, b[4] = {to.x, to.y, to.z, 0};
  return Add(Kind::Position, target, a, b, seconds);
}

TweenHandle TweenManager::MoveLocal(ObjectRef target, Vec3 to, float seconds) {
  if (!target) return {};
  const Vec3 p = target->LocalPosition();
  const float a[4] = {p.x, p.y, p.z, 0}, b[4] = {to.x, to.y, to.z, 0};
  return Add(Kind::LocalPosition, target, a, b, seconds);
}

TweenHandle TweenManager::Rotate(ObjectRef target, Vec3 toEuler, float seconds) {
  if (!target) return {};
  const Vec3 e = target->EulerAngles();
  // Store the end as start + shortest difference, so the plain lerp takes the short way.
  const float a[4] = {e.x, e.y, e.z, 0};
  // From 350 to 10 the shortest difference is 20, so the stored end is 370, outside one turn.
  const float b[4] = {e.x + DeltaAngle(e.x, toEuler.x), e.y + DeltaAngle(e.y, toEuler.y),
                      e.z + DeltaAngle(e.z, toEuler.z), 0};
  return Add(Kind::Rotation, target, a, b, seconds);
}

TweenHandle TweenManager::Scale(ObjectRef target, Vec3 to, float seconds) {
  if (!target) return {};
  const Vec3 s = target->LocalScale();
  const float a[4] = {s.x, s.y, s.z, 0}, b[4] = {to.x, to.y, to.z, 0};
  return Add(Kind::Scale, target, a, b, seconds);
}

// The colour target is kept as a raw pointer and used only while the owner's object lives, so it
// must live at least as long.
TweenHandle TweenManager::Color(ObjectRef owner, ColorTarget& target, ColorRgba to, float seconds) {
  if (!owner) return {};
  const ColorRgba c = target.GetColor();
  const float a[4] = {c.r, c.g, c.b, c.a}, b[4] = {to.r, to.g, to.b, to.a};
  return Add(Kind::Color, owner, a, b, seconds, &target);
}

// Dereferences the target without a test, so Advance checks it first. OutQuad starts fast and
// slows down: halfway gives 0.5 * 1.5 = 0.75.
void TweenManager::Apply(Tween& t, float progress) {
  const float e = t.ease == Ease::Linear ? progress : progress * (2.0f - progress);
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = t.from[i] + (t.to[i] - t.from[i]) * e;
  SceneObject& o = *t.target.Get();
  switch (t.kind) {
    case Kind::Position:
      o.SetPosition({v[0], v[1], v[2]});
      break;
    case Kind::LocalPosition:
      o.SetLocalPosition({v[0], v[1], v[2]});
      break;
    case Kind::Rotation:
      o.SetEulerAngles({v[0], v[1], v[2]});
      break;
    case Kind::Scale:
      o.SetLocalScale({v[0], v[1], v[2]});
      break;
    case Kind::Color:
      t.color->SetColor({v[0], v[1], v[2], v[3]});
      break;
  }
}

void TweenManager::Advance(float deltaTime) {
  completed_.clear();
  const size_t count = tweens_.size();
  for (uint32_t i = 0; i < count; ++i) {
    Tween& t = tweens_[i];
    if (!t.active) continue;
    if (t.link.Fired() || !t.target) {
      Release(i);
      continue;
    }
    t.elapsed += deltaTime;
    bool finished = false;
    // No time to divide by or subtract, so it ends at once, even when endless. Setting played to
    // the last play lets the yoyo test below pick the right end.
    if (t.duration <= 0) {
      finished = true;
      t.played = t.loops < 0 ? 0 : t.loops - 1;
    }
    // A long frame can cover several plays: duration 1, three loops and elapsed 2.5 leave played 2
    // and elapsed 0.5. The last play is not counted, so played keeps its parity for the yoyo test.
    while (!finished && t.elapsed >= t.duration) {
      if (t.loops >= 0 && t.played + 1 >= t.loops) {
        finished = true;
        break;
      }
      t.elapsed -= t.duration;
      ++t.played;
    }
    const bool backwards = t.loopType == LoopType::Yoyo && (t.played % 2) == 1;
    float progress = finished ? 1.0f : t.elapsed / t.duration;
    // Mirrored before easing, so the way back retraces the same curve. A yoyo of two plays ends on
    // progress 0, its start value.
    if (backwards) progress = 1.0f - progress;
    Apply(t, progress);
    if (finished) {
      // Must be moved out before Release, which clears it.
      if (t.onComplete) completed_.push_back(std::move(t.onComplete));
      Release(i);
    }
  }
  // Callbacks run after the pass so they may start or kill tweens freely.
  for (auto& callback : completed_) {
    // A std::exception from one callback is logged and the rest still run. Their slots are already
    // released, so a tween started here first moves at the next Advance.
    try {
      callback();
    } catch (const std::exception& e) {
      log::Error(std::string("tween completion failed: ") + e.what());
    }
  }
  completed_.clear();
}

void TweenManager::KillAll() {
  for (uint32_t i = 0; i < tweens_.size(); ++i)
    if (tweens_[i].active) Release(i);
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.active; }));
}

}  // namespace rw
