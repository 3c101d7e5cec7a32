#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/circle_collider_2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/polygon_collider_2d.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/scene.hpp"

namespace rw::test {

struct ContactRecord {
  std::string kind;  // "ContactBegin", "SensorStay", ...
  std::string other;
  std::string otherTag;
  bool otherColliderSet = false;
  bool ownColliderSet = false;
  Vec2 normal;
};

// Writes down every contact and sensor notification its object receives. The list outlives
// the component, and a call after its object was destroyed fails the test.
class Recorder : public ComponentOf<Recorder> {
 public:
  static constexpr std::string_view kTypeName = "TestRecorder";

  std::shared_ptr<std::vector<ContactRecord>> records =
      std::make_shared<std::vector<ContactRecord>>();

  void OnDestroy() override { gone_ = true; }
  void OnContactBegin(const ContactInfo& i) override { Note("ContactBegin", i); }
  void OnContactStay(const ContactInfo& i) override { Note("ContactStay", i); }
  void OnContactEnd(const ContactInfo& i) override { Note("ContactEnd", i); }
  void OnSensorBegin(const ContactInfo& i) override { Note("SensorBegin", i); }
  void OnSensorStay(const ContactInfo& i) override { Note("SensorStay", i); }
  void OnSensorEnd(const ContactInfo& i) override { Note("SensorEnd", i); }

 private:
  void Note(std::string_view kind, const ContactInfo& info) {
    EXPECT_FALSE(gone_) << kind << " reached a component of a destroyed object";
    records->push_back({std::string(kind), std::string(info.otherName), std::string(info.otherTag),
                        info.otherCollider != nullptr, info.ownCollider != nullptr, info.normal});
  }
  bool gone_ = false;
};

inline int CountOf(const std::vector<ContactRecord>& records, std::string_view kind,
                   std::string_view other = {}) {
  int n = 0;
  for (const ContactRecord& r : records)
    if (r.kind == kind && (other.empty() || r.other == other)) ++n;
  return n;
}

// Everything but the stays, in order: "ContactBegin:Wall ContactEnd:Wall".
inline std::string Changes(const std::vector<ContactRecord>& records) {
  std::string out;
  for (const ContactRecord& r : records) {
    if (r.kind.ends_with("Stay")) continue;
    if (!out.empty()) out += ' ';
    out += r.kind + ":" + r.other;
  }
  return out;
}

// A scene with the physics world in its frame loop, driven at 60 frames per second so that
// fixed steps fall as they do in the game.
class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { loop.AddSystem(world); }

  // Runs frames until `count` more fixed steps have been taken.
  void Steps(int count) {
    const uint64_t target = loop.FixedStepCount() + static_cast<uint64_t>(count);
    while (loop.FixedStepCount() < target) loop.Step(1.0f / 60);
  }

  ObjectRef Object(const std::string& name, Vec2 position, const std::string& tag = "Untagged",
                   ObjectRef parent = {}) {
    ObjectRef o = scene.CreateObject(name, parent);
    o->SetTag(tag);
    o->SetPosition(Vec3(position));
    return o;
  }
  BoxCollider2D& Box(ObjectRef o, Vec2 size, bool trigger = false) {
    auto& box = o->AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
  }
  RigidBody2D& Body(ObjectRef o, BodyType type = BodyType::Kinematic) {
    auto& body = o->AddComponent<RigidBody2D>();
    body.SetType(type);
    return body;
  }
  // The records stay readable after the object is gone.
  std::shared_ptr<std::vector<ContactRecord>> Record(ObjectRef o) {
    return o->AddComponent<Recorder>().records;
  }
  // A placed hand: a kinematic body with a solid box.
  ObjectRef Hand(Vec2 position, Vec2 size = {1, 1}) {
    ObjectRef hand = Object("Hand", position, "hand");
    Body(hand);
    Box(hand, size);
    return hand;
  }

  Scene scene;
  PhysicsWorld world{scene};
  FrameLoop loop{scene};
};

}  // namespace rw::test
