// The test stage played through real touches: the mouse stand-in of the desktop build, the
// input controller, the physics contacts and the rope components together.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/stage_setting_manager.hpp"
#include "game/rope/hand_collision_kind.hpp"
#include "game/scene_conventions.hpp"
#include "platform/log/log.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;

struct StagePlay : ::testing::Test {
  log::Capture capture;
  StageHarness stage;
  void SetUp() override { ASSERT_TRUE(stage.Ok()) << stage.error; }
  std::vector<std::string> PathNames() const { return stage.rope->HookablePinNameList(); }
};

TEST_F(StagePlay, DraggingAroundAPinWrapsItAndDraggingBackUnwrapsIt) {
  stage.Press({0, -3});
  stage.DragTo({-2, -2}, 20);
  EXPECT_THAT(PathNames(), ::testing::ElementsAre("StartPoint"));
  EXPECT_EQ(stage.collision->ColliderCount(), 1u);

  // The rope sweeps across PinA: its own collider touches the pin and wraps it.
  stage.DragTo({-1.5f, 0.5f}, 40);
  EXPECT_THAT(PathNames(), ::testing::ElementsAre("StartPoint", "PinA"));
  stage.Step(2);
  EXPECT_EQ(stage.collision->ColliderCount(), 2u);

  // Back where the way to the start point is free: ten free checks unwrap the pin.
  stage.DragTo({-2, -2}, 6);
  const int freeChecksSoFar = stage.rope->WaitNumForRemovePoint();
  EXPECT_THAT(PathNames(), ::testing::ElementsAre("StartPoint", "PinA"));
  stage.DragTo({-2.2f, -2.6f}, 10);
  EXPECT_THAT(PathNames(), ::testing::ElementsAre("StartPoint"));
  EXPECT_TRUE(capture.Contains("removePoint num = 10"));
  EXPECT_LT(freeChecksSoFar, 10);
  stage.Step(2);
  EXPECT_EQ(stage.collision->ColliderCount(), 1u);
}

TEST_F(StagePlay, TheRightSideBlocksADragIntoTheWall) {
  stage.Press({0, -3});
  stage.DragTo({3.5f, -3}, 60);
  EXPECT_NE(stage.mark->Flag() & HandCollisionKind::Right, HandCollisionKind::None);
  // The wall's face is at x = 1.9; the hand (radius 0.25) stops short of it.
  EXPECT_LT(stage.HandPosition().x, 1.65f);
  EXPECT_GT(stage.HandPosition().x, 1.3f);
  // Another right-side sensor leaving would not withdraw the side this one still reports.
  stage.mark->OnHandCollisionExit(HandCollisionKind::Right);
  EXPECT_NE(stage.mark->Flag() & HandCollisionKind::Right, HandCollisionKind::None);
  // Up and down still move.
  const float y = stage.HandPosition().y;
  stage.DragTo({3.5f, -2.6f}, 10);
  EXPECT_NEAR(stage.HandPosition().y, y + 0.4f, 1e-3f);
}

TEST_F(StagePlay, AHandWithAllFourSensorsInsideIsPulledBackTowardTheRope) {
  // Place the hand inside the rock, as a tween or a teleport might.
  stage.hand->SetPosition({-1.8f, 4.0f, 0});
  stage.Step(3);
  EXPECT_TRUE(stage.mark->IsAllCollisionOn());
  stage.Press({0.5f, 0.5f});
  const Vec2 before = stage.HandPosition();
  stage.DragTo({1.4f, 1.4f}, 3);  // the finger goes one way, the hand the other
  const Vec2 toStart = (Vec2{0, -4} - before).Normalized();
  const Vec2 moved = stage.HandPosition() - before;
  EXPECT_EQ(capture.Count("### returnMoveVec = "), 3u);
  EXPECT_NEAR(moved.Length(), 0.1f * 3, 1e-3f);
  EXPECT_GT(Dot(moved.Normalized(), toStart), 0.999f);
}

TEST_F(StagePlay, RopeRestingOnAFailObjectFailsAfterSixReports) {
  stage.Press({0, -3});
  // The rope comes to rest on the fail block: reported at its begin and every physics step.
  for (int i = 0; i < 30 && stage.Status() != GameStatus::ResultFail; ++i)
    stage.DragTo(Vec2{0, -3} + (Vec2{-2.6f, -2.8f} - Vec2{0, -3}) * ((i + 1) / 30.0f), 1);
  for (int i = 0; i < 60 && stage.Status() != GameStatus::ResultFail; ++i) stage.Step();
  ASSERT_EQ(stage.Status(), GameStatus::ResultFail);
  // Reports since the last contact end: six fail the stage at the watcher's next frame.
  size_t reports = 0;
  for (const std::string& line : capture.Texts()) {
    if (line.rfind("Exit Fail Collision", 0) == 0) reports = 0;
    if (line.rfind("Enter Fail Collision", 0) == 0 || line.rfind("Stay Fail Collision", 0) == 0)
      ++reports;
  }
  EXPECT_GE(reports, 6u);
  EXPECT_LE(reports, 8u);
  EXPECT_TRUE(stage.line->IsCantDrawLine());
  // The fail sequence runs once, and its objects appear after the rope's removal and 500 ms.
  stage.Step(120);
  EXPECT_TRUE(stage.stage->FindChild("Fail")->ActiveSelf());
  EXPECT_FALSE(stage.stage->FindChild("InGame")->ActiveSelf());
  EXPECT_EQ(stage.scene.Tasks().Count(), 1u);  // only the fail watcher is left
}

TEST_F(StagePlay, LiftingTheFingerInTheGoalClearsTheStageAndPullsTheRopeBack) {
  stage.vibration->_vibrationIfGoalImgChangedMilSec = 20;
  stage.vibration->_vibrationIfReturnTheStretchedLineMilSec = 30;
  stage.Press({0, -3});
  stage.DragTo({2.4f, 0}, 40);
  stage.DragTo({1.5f, 3.8f}, 60);
  EXPECT_THAT(PathNames(), ::testing::ElementsAre("StartPoint", "PinB"));
  EXPECT_TRUE(stage.stageManager->IsWaitGoalReached());
  const ColorRgba goalColour = stage.stage->GetComponent<StageSettingManager>()->RopeGoalColor();
  ASSERT_NE(goalColour, stage.stage->GetComponent<StageSettingManager>()->RopeNormalColor());
  EXPECT_EQ(stage.stage->FindPath("InGame/Rope")->GetComponent<LineRenderer>()->StartColor(),
            goalColour);

  stage.vibrator->ClearCalls();
  stage.Release();
  EXPECT_EQ(stage.Status(), GameStatus::ResultSuccess);
  EXPECT_TRUE(stage.line->IsCantDrawLine());
  // The goal rides on the hand, one hand-scale unit above it.
  SceneObject* goal = stage.stage->FindPath("InGame/Hand/Goal");
  ASSERT_NE(goal, nullptr);

  stage.Step(240);
  EXPECT_EQ(stage.line->GetPointArrayLength(), 1);
  EXPECT_NEAR(Distance(stage.HandPosition(), Vec2{0, -4}), 0, 0.06f);
  std::vector<std::string> vibrations;
  for (const auto& call : stage.vibrator->Calls())
    if (call.rfind("vibrate(effect", 0) == 0) vibrations.push_back(call);
  EXPECT_THAT(vibrations, ::testing::ElementsAre("vibrate(effect 20 ms, amplitude 40)",
                                                 "vibrate(effect 30 ms, amplitude 40)",
                                                 "vibrate(effect 30 ms, amplitude 40)"));
  stage.Step(120);
  EXPECT_TRUE(stage.stage->FindChild("Success")->ActiveSelf());
  EXPECT_EQ(stage.collision->ColliderCount(), 2u);  // entries stay; their objects are gone
  for (const auto& collider : stage.collision->Colliders()) EXPECT_FALSE(collider);
}

TEST_F(StagePlay, LeavingTheGoalBeforeLiftingTurnsTheRopeBack) {
  stage.Press({0, -3});
  stage.DragTo({2.4f, 0}, 40);
  stage.DragTo({1.5f, 3.8f}, 60);
  ASSERT_TRUE(stage.stageManager->IsWaitGoalReached());
  stage.DragTo({1.5f, 2.5f}, 20);
  stage.Step(2);
  EXPECT_FALSE(stage.stageManager->IsWaitGoalReached());
  const ColorRgba normal = stage.stage->GetComponent<StageSettingManager>()->RopeNormalColor();
  EXPECT_EQ(stage.stage->FindPath("InGame/Rope")->GetComponent<LineRenderer>()->StartColor(),
            normal);
  stage.Release();
  stage.Step(5);
  EXPECT_EQ(stage.Status(), GameStatus::PlayInGame);
}

TEST_F(StagePlay, OnADeviceOnlyTheFirstFingerDragsAndACancelReleasesNothing) {
  stage.input.SetDesktopEditor(false);
  stage.input.InjectTouchDown(1, stage.ToScreen({0, -3}));
  stage.Step();
  stage.input.InjectTouchMove(1, stage.ToScreen({0.5f, -3}));
  stage.Step();
  EXPECT_NEAR(stage.HandPosition().x, 0.5f, 1e-3f);
  EXPECT_TRUE(stage.rope->IsHandOn());

  // The first finger stands still while a second one moves: nothing is sent.
  stage.input.InjectTouchDown(2, stage.ToScreen({2, 2}));
  stage.Step();
  stage.input.InjectTouchMove(2, stage.ToScreen({-2, 2}));
  stage.Step();
  EXPECT_NEAR(stage.HandPosition().x, 0.5f, 1e-3f);

  stage.input.InjectTouchCancel(1);
  stage.Step();
  EXPECT_TRUE(stage.rope->IsHandOn());
}

TEST_F(StagePlay, ATouchFarOutsideTheScreenLeavesTheHandFiniteAndTheStagePlayable) {
  stage.Press({0, -3});
  stage.input.InjectMouseMove(stage.ToScreen({1e37f, -1e37f}));
  stage.Step(3);
  const Vec2 after = stage.HandPosition();
  EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
  EXPECT_LT(after.Length(), 10.0f);
  // Still played by the finger: a later drag moves the hand.
  stage.Release();
  stage.Press({0, 0});
  stage.DragTo({-0.5f, 0}, 5);
  EXPECT_LT(stage.HandPosition().x, after.x - 0.3f);
  EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(StagePlay, DestroyingTheStageEndsItsTasks) {
  stage.Press({0, -3});
  stage.DragTo({1, -2}, 10);
  EXPECT_GT(stage.scene.Tasks().Count(), 0u);
  stage.scene.Destroy(stage.stage);
  stage.Step(60);
  EXPECT_EQ(stage.scene.Tasks().Count(), 0u);
}

// The test stage with a floor under its wall: an inner corner at (1.9, -3.8).
void AddFloorUnderTheWall(nlohmann::json& file) {
  nlohmann::json& inGame = file["objects"][0]["children"][2];
  inGame["children"].push_back(
      {{"name", "Floor"},
       {"tag", "Placement"},
       {"layer", "Placement"},
       {"position", {1.5, -3.95}},
       {"components", {{{"type", "BoxCollider2D"}, {"size", {2.0, 0.3}}}}}});
}

struct CornerCase {
  const char* name;
  Vec2 way;      // of the finger, from where the drag into the corner ended
  bool follows;  // the hand follows it; else it stays out of the walls
};

TEST(HandInACorner, FollowsTheFingerAsSoonAsItMovesAwayFromTheWalls) {
  const CornerCase cases[] = {{"along the floor", {-1.0f, 0}, true},
                              {"up and away", {-0.7f, 0.7f}, true},
                              {"up the wall", {0, 1.0f}, true},
                              {"on into the corner", {0.7f, -0.7f}, false},
                              {"into the wall", {1.0f, 0}, false}};
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture;
    StageHarness stage(ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json", AddFloorUnderTheWall);
    ASSERT_TRUE(stage.Ok()) << stage.error;
    // Diagonally into the corner and on past it: the hand turns toward the corner, so its
    // sensors meet the walls from its own corners, and it comes to rest on both walls.
    stage.Press({0, -3});
    stage.DragTo({2.6f, -4.3f}, 90);
    const Vec2 corner = stage.HandPosition();
    EXPECT_LT(corner.x, 1.9f - 0.15f);
    EXPECT_GT(corner.y, -3.8f + 0.15f);

    stage.DragTo(Vec2{2.6f, -4.3f} + c.way, 20);
    const Vec2 moved = stage.HandPosition() - corner;
    if (c.follows) {
      EXPECT_GT(Dot(moved, c.way), 0.8f) << "the hand moved by " << moved.x << ", " << moved.y;
    } else {
      EXPECT_LT(stage.HandPosition().x, 1.9f - 0.15f);
      EXPECT_GT(stage.HandPosition().y, -3.8f + 0.15f);
    }
  }
}

// A full-screen ad over the stage: the finger's drags go to the ad, not to the hand.
struct AdOverStage : StagePlay {
  WindowAdPresenter ads{stage.scene, std::string(game::kTapableTag)};
};

TEST_F(AdOverStage, TheHandStaysPutUntilTheAdIsClosed) {
  ads.ShowFullscreen({FullscreenAdKind::Rewarded, "LocalNetwork", 5}, {});
  const Vec2 before = stage.HandPosition();
  stage.Press({0, -3});
  stage.DragTo({-1, -2}, 20);
  stage.Release();
  EXPECT_EQ(stage.HandPosition(), before);

  ads.CloseFullscreen();
  stage.Press({0, -3});
  stage.DragTo({-1, -2}, 20);
  EXPECT_GT(Distance(stage.HandPosition(), before), 0.5f);
}

}  // namespace
}  // namespace rw::game
