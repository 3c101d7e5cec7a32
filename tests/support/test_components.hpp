/*
 * VisitFields passes each data member of Everything and Waypoint to a FieldVisitor under the
 * member's own name; Waypoint is a plain struct, visited without being a component. Probe works
 * the other way round, turning hook calls into strings in a vector the test supplies, so probes
 * given the same vector leave one record in call order.
 */
#pragma once

// Small components shared by the platform tests: one with a field of every kind, and one
// that records its hooks.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw::test {

struct Waypoint {
  std::string _name;
  Vec2 _offset;
  ObjectRef _target;
  void VisitFields(FieldVisitor& v) {
    v.Field("_name", _name);
    v.Field("_offset", _offset);
    v.Field("_target", _target);
  }
};

enum class Mode { Slide, Swing };
// Names stand in enumerator order: Mode::Swing has value 1 and its name is at index 1.
inline constexpr std::string_view kModeNames[] = {"Slide", "Swing"};

// Declared early because Everything holds a Ref<Probe> before Probe is defined.
class Probe;

class Everything : public ComponentOf<Everything> {
 public:
  static constexpr std::string_view kTypeName = "Everything";
  void VisitFields(FieldVisitor& v) override {
    v.Field("_flag", _flag);
    v.Field("_count", _count);
    v.Field("_big", _big);
    v.Field("_speed", _speed);
    v.Field("_label", _label);
    v.Field("_offset", _offset);
    v.Field("_where", _where);
    v.Field("_tint", _tint);
    v.Field("_mode", _mode, kModeNames);
    v.Field("_other", _other);
    v.Field("_probe", _probe);
    v.Field("_list", _list);
    v.Field("_objects", _objects);
    v.Field("_waypoints", _waypoints);
    v.Field("_maybeWaypoint", _maybeWaypoint);
    v.Field("_maybeCount", _maybeCount);
  }
  bool _flag = false;
  int32_t _count = 0;
  int64_t _big = 0;
  float _speed = 0;
  std::string _label;
  Vec2 _offset;
  Vec3 _where;
  ColorRgba _tint;
  Mode _mode = Mode::Slide;
  ObjectRef _other;
  Ref<Probe> _probe;
  std::vector<int32_t> _list;
  std::vector<ObjectRef> _objects;
  std::vector<Waypoint> _waypoints;
  std::optional<Waypoint> _maybeWaypoint;
  // Starts holding 3 while _maybeWaypoint starts empty, so a default object shows both states of
  // an optional.
  std::optional<int32_t> _maybeCount = 3;
};

// Appends "<name>:<hook>" to a shared journal.
class Probe : public ComponentOf<Probe> {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  Probe() = default;
  Probe(std::vector<std::string>* journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const char* hook) {
    // A probe named "a" adds "a:awake" from Awake; a default-constructed one has no journal and
    // records nothing.
    if (journal_) journal_->push_back(name_ + ":" + hook);
  }
  // Not owned: the vector must outlive every hook call, OnDestroy included.
  std::vector<std::string>* journal_ = nullptr;
  std::string name_;
};

}  // namespace rw::test
