// One physics step of a stage-sized world, through PhysicsWorld and on a bare Box2D world of
// the same shapes. Both sides do the same per-step work a stage does: tweened pins move, the
// rope's 50 segment outlines are rebuilt, the hand with its four sensors is placed, and one
// 0.02 s step finds what touches. The bare world gets the contacts the game needs the plain
// Box2D way: rope and hand are dynamic bodies whose contacts are disabled before solving;
// rope outlines are replaced by new fixtures, or (the fastest Box2D allows) rewritten in
// place with the same corner count.
//
// Why the in-place variant is the fair one: the wrapper tests every moved collider on every
// step, so the bare world must too. Its bodies therefore never sleep: a Box2D body that has
// not moved under its own velocity falls asleep after half a second, and a rope rewritten
// in place then keeps its old contacts and tests nothing. Both sides count the touching
// pairs they found, so a side that skipped work would show in the counts.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/circle_collider_2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/polygon_collider_2d.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/scene.hpp"

namespace {

using rw::Vec2;

constexpr int kStatic = 100;
constexpr int kTweened = 10;
constexpr int kSegments = 50;
constexpr float kStep = 0.02f;
constexpr float kRopeHalfWidth = 0.05f;

// The stage both worlds are built from, and its motion over time.
struct StageLayout {
  struct Static {
    Vec2 at;
    bool circle;
  };
  std::vector<Static> statics;
  std::array<Vec2, kSegments + 1> rope{};
  std::array<Vec2, kTweened> pins{};
  std::array<Vec2, 4> sensorOffsets{{{0, 0.4f}, {0, -0.4f}, {-0.4f, 0}, {0.4f, 0}}};

  StageLayout() {
    for (int i = 0; i < kStatic; ++i)
      statics.push_back(
          {{-4.05f + 0.9f * static_cast<float>(i % 10), -7.2f + 1.6f * static_cast<float>(i / 10)},
           i % 4 == 0});
    Advance(0);
  }
  // Pins sway as their tweens would; the rope zigzags up the stage and drifts sideways.
  void Advance(float t) {
    for (int i = 0; i < kTweened; ++i)
      pins[static_cast<size_t>(i)] = {-3.6f + 0.8f * static_cast<float>(i) + 0.3f * std::sin(t + i),
                                      -6.0f + 1.3f * static_cast<float>(i)};
    for (int k = 0; k <= kSegments; ++k) {
      const float y = -7.5f + 15.0f * static_cast<float>(k) / kSegments;
      rope[static_cast<size_t>(k)] = {2.5f * std::sin(0.7f * y + t) + ((k % 2) ? 0.3f : -0.3f), y};
    }
  }
  Vec2 Hand() const { return rope.back(); }
};

std::array<Vec2, 4> SegmentOutline(Vec2 a, Vec2 b) {
  const Vec2 d = (b - a).Normalized();
  const Vec2 o{-d.y * kRopeHalfWidth, d.x * kRopeHalfWidth};
  return {a + o, b + o, b - o, a - o};
}

class WrapperStage {
 public:
  WrapperStage() : world_(scene_) {
    for (const auto& s : layout_.statics) {
      rw::ObjectRef o = scene_.CreateObject("Static");
      o->SetTag("Placement");
      o->SetPosition(rw::Vec3(s.at));
      if (s.circle)
        o->AddComponent<rw::CircleCollider2D>().SetRadius(0.2f);
      else
        o->AddComponent<rw::BoxCollider2D>().SetSize({0.4f, 0.4f});
    }
    for (int i = 0; i < kTweened; ++i) {
      rw::ObjectRef o = scene_.CreateObject("Pin");
      o->SetTag("Pin");
      o->AddComponent<rw::CircleCollider2D>().SetRadius(0.25f);
      pins_.push_back(o);
    }
    for (int k = 0; k < kSegments; ++k) {
      rw::ObjectRef o = scene_.CreateObject("RopeCollider");
      o->SetTag("Line");
      o->AddComponent<rw::RigidBody2D>();
      segments_.push_back(&o->AddComponent<rw::PolygonCollider2D>());
    }
    rw::ObjectRef hand = scene_.CreateObject("Hand");
    hand->SetTag("hand");
    hand_ = &hand->AddComponent<rw::RigidBody2D>();
    hand->AddComponent<rw::CircleCollider2D>().SetRadius(0.3f);
    for (Vec2 offset : layout_.sensorOffsets) {
      rw::ObjectRef sensor = scene_.CreateObject("Sensor", hand);
      sensor->SetLocalPosition(rw::Vec3(offset));
      auto& box = sensor->AddComponent<rw::BoxCollider2D>();
      box.SetSize({0.2f, 0.2f});
      box.SetIsTrigger(true);
    }
    Step();
  }

  void Step() {
    time_ += kStep;
    layout_.Advance(time_);
    for (int i = 0; i < kTweened; ++i)
      pins_[static_cast<size_t>(i)]->SetPosition(rw::Vec3(layout_.pins[static_cast<size_t>(i)]));
    for (int k = 0; k < kSegments; ++k) {
      const auto outline = SegmentOutline(layout_.rope[static_cast<size_t>(k)],
                                          layout_.rope[static_cast<size_t>(k + 1)]);
      segments_[static_cast<size_t>(k)]->SetPath(outline);
    }
    hand_->SetPosition(layout_.Hand());
    world_.FixedStep(kStep);
  }
  size_t Touching() const { return world_.TouchingCount(); }

 private:
  StageLayout layout_;
  rw::Scene scene_;
  rw::PhysicsWorld world_;
  std::vector<rw::ObjectRef> pins_;
  std::vector<rw::PolygonCollider2D*> segments_;
  rw::RigidBody2D* hand_ = nullptr;
  float time_ = 0;
};

// Counts touching pairs and turns every response off.
class NoResponse : public b2ContactListener {
 public:
  void BeginContact(b2Contact*) override { ++touching; }
  void EndContact(b2Contact*) override { --touching; }
  void PreSolve(b2Contact* contact, const b2Manifold*) override { contact->SetEnabled(false); }
  long touching = 0;
};

class BareStage {
 public:
  enum class Outlines { NewFixtures, InPlace };

  explicit BareStage(Outlines outlines) : outlines_(outlines), world_(b2Vec2(0, 0)) {
    world_.SetContactListener(&listener_);
    // Placed bodies have no velocity of their own; awake, they are tested every step.
    world_.SetAllowSleeping(false);
    for (const auto& s : layout_.statics) {
      b2BodyDef def;
      def.position.Set(s.at.x, s.at.y);
      b2Body* body = world_.CreateBody(&def);
      if (s.circle) {
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        body->CreateFixture(&circle, 0);
      } else {
        b2PolygonShape box;
        box.SetAsBox(0.2f, 0.2f);
        body->CreateFixture(&box, 0);
      }
    }
    for (int i = 0; i < kTweened; ++i) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      b2Body* body = world_.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.25f;
      body->CreateFixture(&circle, 0);
      pins_.push_back(body);
    }
    for (int k = 0; k < kSegments; ++k) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.gravityScale = 0;
      segments_.push_back(world_.CreateBody(&def));
    }
    b2BodyDef handDef;
    handDef.type = b2_dynamicBody;
    handDef.gravityScale = 0;
    hand_ = world_.CreateBody(&handDef);
    b2CircleShape palm;
    palm.m_radius = 0.3f;
    hand_->CreateFixture(&palm, 1);
    for (Vec2 offset : layout_.sensorOffsets) {
      b2PolygonShape box;
      box.SetAsBox(0.1f, 0.1f, b2Vec2(offset.x, offset.y), 0);
      b2FixtureDef sensor;
      sensor.shape = &box;
      sensor.isSensor = true;
      hand_->CreateFixture(&sensor);
    }
    Step();
  }

  void Step() {
    time_ += kStep;
    layout_.Advance(time_);
    for (int i = 0; i < kTweened; ++i) {
      const Vec2 p = layout_.pins[static_cast<size_t>(i)];
      pins_[static_cast<size_t>(i)]->SetTransform(b2Vec2(p.x, p.y), 0);
    }
    for (int k = 0; k < kSegments; ++k) {
      b2Body* body = segments_[static_cast<size_t>(k)];
      const auto outline = SegmentOutline(layout_.rope[static_cast<size_t>(k)],
                                          layout_.rope[static_cast<size_t>(k + 1)]);
      b2Vec2 points[4];
      for (size_t i = 0; i < 4; ++i) points[i].Set(outline[i].x, outline[i].y);
      b2Fixture* fixture = body->GetFixtureList();
      if (outlines_ == Outlines::InPlace && fixture) {
        static_cast<b2PolygonShape*>(fixture->GetShape())->Set(points, 4);
        body->SetTransform(body->GetPosition(), 0);  // refits the broad-phase bounds
        continue;
      }
      if (fixture) body->DestroyFixture(fixture);
      b2PolygonShape shape;
      shape.Set(points, 4);
      body->CreateFixture(&shape, 1);
    }
    const Vec2 h = layout_.Hand();
    hand_->SetTransform(b2Vec2(h.x, h.y), 0);
    world_.Step(kStep, 8, 3);
  }
  long Touching() const { return listener_.touching; }

 private:
  Outlines outlines_;
  StageLayout layout_;
  NoResponse listener_;
  b2World world_;
  std::vector<b2Body*> pins_;
  std::vector<b2Body*> segments_;
  b2Body* hand_ = nullptr;
  float time_ = 0;
};

void BM_PhysicsStepWrapper(benchmark::State& state) {
  WrapperStage stage;
  for (auto _ : state) stage.Step();
  state.counters["touching"] = static_cast<double>(stage.Touching());
}
BENCHMARK(BM_PhysicsStepWrapper);

void BM_PhysicsStepBareBox2D(benchmark::State& state) {
  BareStage stage(BareStage::Outlines::NewFixtures);
  for (auto _ : state) stage.Step();
  state.counters["touching"] = static_cast<double>(stage.Touching());
}
BENCHMARK(BM_PhysicsStepBareBox2D);

void BM_PhysicsStepBareBox2DInPlace(benchmark::State& state) {
  BareStage stage(BareStage::Outlines::InPlace);
  for (auto _ : state) stage.Step();
  state.counters["touching"] = static_cast<double>(stage.Touching());
}
BENCHMARK(BM_PhysicsStepBareBox2DInPlace);

// Both worlds stepped in turn in one run; reports each side's time per step and the ratio.
// Argument 0: the bare world replaces rope fixtures; 1: it rewrites them in place.
void BM_PhysicsStepRatio(benchmark::State& state) {
  WrapperStage wrapper;
  BareStage bare(state.range(0) ? BareStage::Outlines::InPlace : BareStage::Outlines::NewFixtures);
  using Clock = std::chrono::steady_clock;
  double wrapperSeconds = 0;
  double bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    wrapper.Step();
    const auto t1 = Clock::now();
    bare.Step();
    const auto t2 = Clock::now();
    const double w = std::chrono::duration<double>(t1 - t0).count();
    const double b = std::chrono::duration<double>(t2 - t1).count();
    wrapperSeconds += w;
    bareSeconds += b;
    state.SetIterationTime(w + b);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["wrapper_us"] = wrapperSeconds / steps * 1e6;
  state.counters["bare_us"] = bareSeconds / steps * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? wrapperSeconds / bareSeconds : 0;
  state.counters["wrapper_touching"] = static_cast<double>(wrapper.Touching());
  state.counters["bare_touching"] = static_cast<double>(bare.Touching());
}
BENCHMARK(BM_PhysicsStepRatio)->Arg(0)->Arg(1)->UseManualTime();

// The first step of a wall that carries N box colliders side by side, as a stage file may give
// it: each collider finds the body it belongs to, which must not cost a look through all of
// the wall's components every time. Linear in N.
void BM_FirstStepCollidersOnOneObject(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    rw::Scene scene;
    rw::PhysicsWorld world(scene);
    rw::ObjectRef wall = scene.CreateObject("Wall");
    for (int64_t i = 0; i < state.range(0); ++i)
      wall->AddComponent<rw::BoxCollider2D>().SetOffset({static_cast<float>(i) * 0.5f, 0});
    state.ResumeTiming();
    world.FixedStep(kStep);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstStepCollidersOnOneObject)
    ->RangeMultiplier(2)
    ->Range(250, 2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
