/*
 * Runs tweens on a scene by stepping a frame loop in tenths of a second, then reads the target's
 * position, angles, scale or colour at chosen moments. Most checks use linear easing, so the
 * expected value is the plain fraction of time passed. The tests also follow the handle and the
 * completion callback through the ways a tween can end: finishing, being killed, losing its linked
 * owner or losing its target. The last ones let a task wait for a tween and let a callback start
 * another.
 */
#include "platform/tween/tween.hpp"

#include <gtest/gtest.h>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/scene.hpp"
#include "support/named_case.hpp"

namespace rw {
namespace {

constexpr float kTweenStep = 0.1f;

// The loop and the object are both built from the scene, so the scene must stay declared first.
struct Tweens : ::testing::Test {
  Scene scene;
  FrameLoop loop{scene};
  ObjectRef o = scene.CreateObject("o");
  // Five frames make half a second and ten make the one-second length used by most tweens here,
  // give or take float rounding, hence the tolerances.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(kTweenStep);
  }
  float X() const { return o->Position().x; }
};

TEST_F(Tweens, EaseOutQuadByDefaultAndLinearOnRequest) {
  ObjectRef p = scene.CreateObject("p");
  scene.Tweens().Move(o, {10, 0, 0}, 1.0f);
  scene.Tweens().Move(p, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(X(), 7.5f, 1e-3f);  // 1 - (1 - 0.5)^2
  EXPECT_NEAR(p->Position().x, 5.0f, 1e-3f);
  Frames(5);
  EXPECT_NEAR(X(), 10.0f, 1e-4f);
}

struct LoopCase : rw::test::NamedCase {
  LoopType type;
  int loops;
  std::vector<float> xs;  // after each 0.5 s
  bool completes;
};

class TweenLoops : public Tweens, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, FollowTheLoopType) {
  const LoopCase& c = GetParam();
  int completions = 0;
  TweenHandle h = scene.Tweens()
                      .Move(o, {10, 0, 0}, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
  // In YoyoTwice the first second goes 5, 10, the second returns 5, 0, and the fifth reading shows
  // it resting at 0. In RestartTwice the reading at one second is 0, not 10, because the second
  // loop has already begun.
  for (float expected : c.xs) {
    Frames(5);
    EXPECT_NEAR(X(), expected, 1e-3f);
  }
  EXPECT_EQ(completions, c.completes ? 1 : 0);
  // The handle is asked after the tween may have ended, so it must still answer then.
  EXPECT_EQ(h.IsActive(), !c.completes);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoops,
    ::testing::Values(LoopCase{"YoyoTwice", LoopType::Yoyo, 2, {5, 10, 5, 0, 0}, true},
                      LoopCase{"RestartTwice", LoopType::Restart, 2, {5, 0, 5, 10, 10}, true},
                      LoopCase{"YoyoEndless", LoopType::Yoyo, -1, {5, 10, 5, 0, 5, 10, 5}, false},
                      LoopCase{"PlayOnce", LoopType::Restart, 1, {5, 10, 10}, true}),
    rw::test::CaseName());

TEST_F(Tweens, KilledTweenStopsWhereItIsAndDoesNotComplete) {
  bool completed = false;
  TweenHandle h = scene.Tweens().Move(o, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
    completed = true;
  });
  Frames(3);
  h.Kill();
  Frames(10);
  EXPECT_NEAR(X(), 3.0f, 1e-3f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(Tweens, LinkedTokenKillsTheTweenWithoutCompletion) {
  bool completed = false;
  ObjectRef owner = scene.CreateObject("owner");
  scene.Tweens()
      .Move(o, {10, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetLink(owner->GetDestroyToken())
      .OnComplete([&] { completed = true; });
  Frames(4);
  scene.Destroy(owner);
  Frames(10);
  EXPECT_NEAR(X(), 4.0f, 1e-3f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

TEST_F(Tweens, DestroyedTargetEndsTheTweenQuietly) {
  bool completed = false;
  scene.Tweens().Move(o, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  Frames(2);
  scene.Destroy(o);
  // Two seconds is well past the 0.8 left, so a completion that was merely late would show.
  Frames(20);
  EXPECT_FALSE(completed);
}

TEST_F(Tweens, RotationTakesTheShortestWay) {
  // From 350 to 10 the short way is 20 degrees up through 360, so halfway reads 0. Plain
  // interpolation would give 180.
  o->SetEulerAngles({0, 0, 350});
  scene.Tweens().Rotate(o, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(o->EulerAngles().z, 0.0f, 1e-3f);
  Frames(5);
  EXPECT_NEAR(o->EulerAngles().z, 10.0f, 1e-3f);
}

struct Paint : ColorTarget {
  ColorRgba c{0, 0, 0, 0};
  ColorRgba GetColor() const override { return c; }
  void SetColor(ColorRgba v) override { c = v; }
};

TEST_F(Tweens, ScaleAndColour) {
  Paint paint;
  scene.Tweens().Scale(o, {3, 3, 1}, 1.0f).SetEase(Ease::Linear);
  // This one ends five frames before the scale does. The colour is compared exactly, so the end
  // value itself must be written, not one close to it.
  scene.Tweens().Color(o, paint, {1, 1, 1, 1}, 0.5f).SetEase(Ease::Linear);
  Frames(10);
  EXPECT_NEAR(o->LocalScale().x, 3.0f, 1e-4f);
  EXPECT_EQ(paint.c, (ColorRgba{1, 1, 1, 1}));
}

// The handle is copied into the coroutine, but done is a reference, so the caller's flag must
// outlive the task.
Task<> AwaitTween(TweenHandle h, bool& done) {
  co_await h.Await();
  done = true;
}

TEST_F(Tweens, ATaskAwaitsTheEndOfATween) {
  bool done = false;
  TweenHandle h = scene.Tweens().Move(o, {1, 0, 0}, 0.5f);
  scene.Tasks().Start(AwaitTween(h, done));
  Frames(5);
  EXPECT_FALSE(h.IsActive());
  // The waiting task is given one more frame to resume after the tween has ended.
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(Tweens, CompletionCallbackMayStartTheNextTween) {
  // The callback adds a tween while the first is being completed, so the step in progress must
  // stand a change to its set of tweens.
  scene.Tweens().Move(o, {1, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    scene.Tweens().Move(o, {0, 0, 0}, 0.2f).SetEase(Ease::Linear);
  });
  Frames(2);
  EXPECT_NEAR(X(), 1.0f, 1e-4f);
  Frames(2);
  EXPECT_NEAR(X(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace rw
