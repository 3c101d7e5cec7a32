// The hold plate on the test stage: its door is open exactly while the rope or the hand's
// body lies on it, and shuts after the delay once nothing does.
#include <gtest/gtest.h>

#include "game/rope/hold_switch.hpp"
#include "platform/log/log.hpp"
#include "support/stage_harness.hpp"

namespace rw::game {
namespace {

using test::StageHarness;

// A plate on the rope's straight way up from the start point, its door off to the side.
void AddPlate(nlohmann::json& stage) {
  nlohmann::json& inGame = stage["objects"][0]["children"][2];
  ASSERT_EQ(inGame["name"], "InGame");
  inGame["children"].push_back(nlohmann::json::parse(R"({
    "name": "Door", "tag": "Placement", "layer": "Placement", "position": [-1.8, 0.5],
    "components": [{ "type": "BoxCollider2D", "size": [1.2, 0.3] }] })"));
  inGame["children"].push_back(nlohmann::json::parse(R"({
    "name": "Plate", "tag": "Switch", "position": [0, -0.5],
    "components": [
      { "type": "BoxCollider2D", "size": [0.6, 0.6] },
      { "type": "HoldSwitch", "_door": "TestStage/InGame/Door",
        "_upObject": "TestStage/InGame/Plate/Up", "_downObject": "TestStage/InGame/Plate/Down",
        "_releaseDelay": 0.5 }],
    "children": [{ "name": "Up" }, { "name": "Down", "active": false }] })"));
}

struct HoldSwitchTest : ::testing::Test {
  log::Capture capture;
  StageHarness stage{ROPEWRAP_SOURCE_DIR "/assets/stages/test_stage.json", AddPlate};
  void SetUp() override { ASSERT_TRUE(stage.Ok()) << stage.error; }
  SceneObject& Find(const char* path) { return *stage.stage->FindPath(path); }
  HoldSwitch& Plate() { return *Find("InGame/Plate").GetComponent<HoldSwitch>(); }
  // The door and both pictures agree with the plate's state.
  void ExpectOpen(bool open) {
    EXPECT_EQ(Plate().IsOpen(), open);
    EXPECT_EQ(Find("InGame/Door").ActiveSelf(), !open);
    EXPECT_EQ(Find("InGame/Plate/Up").ActiveSelf(), !open);
    EXPECT_EQ(Find("InGame/Plate/Down").ActiveSelf(), open);
  }
};

TEST_F(HoldSwitchTest, TheRopeHoldsTheDoorOpenAndItShutsAfterTheDelayWhenTheRopeLeaves) {
  ExpectOpen(false);
  stage.Press({0, -3});
  stage.DragTo({0, 2}, 60);  // the hand crosses the plate; the rope stays on it
  ExpectOpen(true);
  stage.Step(90);  // the rope's colliders are rebuilt every frame the whole time
  ExpectOpen(true);
  stage.DragTo({1.8f, 2}, 6);  // the rope swings onto PinB, off the plate
  EXPECT_EQ(stage.rope->PointCount(), 2u);
  stage.Step(15);
  ExpectOpen(true);  // the delay has not run out yet
  stage.Step(30);
  ExpectOpen(false);
  EXPECT_EQ(capture.Count("Hold Switch pressed name = Plate"), 1u);
  EXPECT_EQ(capture.Count("Hold Switch released name = Plate"), 1u);
  stage.DragTo({0, 2}, 30);  // back on: the rope unwraps and lies on it again
  stage.Step(3);
  EXPECT_EQ(stage.rope->PointCount(), 1u);
  ExpectOpen(true);
}

TEST_F(HoldSwitchTest, TheHandsBodyAndTheRopeHoldItNothingElseDoes) {
  ContactInfo contact;
  contact.otherName = "Other";
  for (const char* tag : {"hand", "Placement", "Fail", "Pin", "Switch"}) {
    contact.otherTag = tag;
    Plate().OnContactBegin(contact);
    Plate().OnContactStay(contact);
    stage.Step();
    ExpectOpen(false);
  }
  for (const char* tag : {"Hand", "Line"}) {
    contact.otherTag = tag;
    Plate().OnContactStay(contact);  // a stay alone is enough: no begin is needed
    ExpectOpen(true);
    // Held step after step, the plate stays down well past the delay.
    for (int i = 0; i < 60; ++i) {
      Plate().OnContactStay(contact);
      stage.Step();
    }
    ExpectOpen(true);
    stage.Step(35);
    ExpectOpen(false);
  }
}

TEST_F(HoldSwitchTest, AFrameWithoutAPhysicsStepDoesNotShutItEvenWithNoDelay) {
  Plate()._releaseDelay = 0;
  ContactInfo contact;
  contact.otherTag = "Hand";
  Plate().OnContactStay(contact);
  stage.Step();  // one frame (shorter than a step) with no report
  ExpectOpen(true);
  stage.Step(2);
  ExpectOpen(false);
}

}  // namespace
}  // namespace rw::game
