// Whatever ends a stage, nothing of it remains: no object, no collider copy, no task.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/log/log.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;

// Ends with the finger still down in the goal, so the stage is only waiting; the moments that need
// the goal sequence call Release afterwards.
void IntoTheGoal(StageHarness& s) {
  s.Press({0, -3});
  s.DragTo({2.4f, 0}, 40);
  s.DragTo({1.5f, 3.8f}, 60);
}

// Drags in 30 steps of one frame, then lets up to 60 more frames pass. Both loops stop as soon as
// the stage has failed, so the fail sequence has barely begun on return.
void OntoTheFailBlock(StageHarness& s) {
  s.Press({0, -3});
  for (int i = 0; i < 30 && s.Status() != GameStatus::ResultFail; ++i)
    s.DragTo(Vec2{0, -3} + (Vec2{-2.6f, -2.8f} - Vec2{0, -3}) * ((i + 1) / 30.0f), 1);
  for (int i = 0; i < 60 && s.Status() != GameStatus::ResultFail; ++i) s.Step();
}

struct Moment {
  const char* name;
  std::function<void(StageHarness&)> reach;
};

// Every moment gets a new stage and a new capture, so nothing carries over from one to the next.
TEST(StageTeardown, DestroyingTheStageMidSequenceLeavesOnlyTheMainScene) {
  const Moment moments[] = {
      {"dragging with a wrapped pin",
       [](StageHarness& s) {
         s.Press({0, -3});
         s.DragTo({2.4f, 0}, 40);
         s.DragTo({1.5f, 2.5f}, 30);
       }},
      {"waiting in the goal", IntoTheGoal},
      {"goal sequence removing colliders",
       [](StageHarness& s) {
         IntoTheGoal(s);
         s.Release();
       }},
      {"pull-back",
       [](StageHarness& s) {
         IntoTheGoal(s);
         s.Release();
         s.Step(90);
       }},
      {"success panel",
       [](StageHarness& s) {
         IntoTheGoal(s);
         s.Release();
         s.Step(400);
       }},
      {"fail sequence", OntoTheFailBlock},
      {"fail panel",
       [](StageHarness& s) {
         OntoTheFailBlock(s);
         s.Step(120);
       }},
  };
  for (const Moment& m : moments) {
    log::Capture capture;
    StageHarness s;
    ASSERT_TRUE(s.Ok()) << s.error;
    m.reach(s);
    // Makes sure there was something to clean up. The count includes entries whose objects are
    // already removed, so it holds in the late moments too.
    ASSERT_GT(s.collision->ColliderCount(), 0u) << m.name;
    s.scene.Destroy(s.stage);
    // Gives the tasks time to end, and any that ran on without the stage time to log an error.
    s.Step(60);
    std::vector<std::string> roots;
    for (const ObjectRef& root : s.scene.Roots()) roots.push_back(root->Name());
    EXPECT_THAT(roots, ::testing::ElementsAre("Main")) << m.name;
    EXPECT_EQ(s.scene.Tasks().Count(), 0u) << m.name;
    EXPECT_TRUE(s.physics.DebugView().colliders.empty()) << m.name;
    EXPECT_TRUE(capture.Errors().empty()) << m.name;
  }
}

}  // namespace
}  // namespace rw::game
