/*
 * Plays a parsed script into the input system, one BeginFrame at a time. next_ is the current
 * command and state_ tells whether it can be executed (Ready) or is still under way, in which case
 * next_ stays on it until Advance. Commands that need no game time run one after another within a
 * frame, while one that sends input ends the frame's work, so that the game sees each input in a
 * frame of its own. Fail and Finish both set finished_, after which BeginFrame does nothing.
 */
#include "platform/input/input_script_runner.hpp"

#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/input/input_system.hpp"
#include "platform/json/json_document.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {
namespace {

// Frame steps are floats summed into a double: 30 steps of 1/60 s may fall a hair short of 0.5.
constexpr double kTimeSlack = 1e-6;

// The value at a dotted path ("record.stageNo", "rope.0"); null when the path leads nowhere.
const nlohmann::json* JsonAt(const nlohmann::json& root, std::string_view path) {
  // An object is asked for the key as text, so "0" is a member's name there and an index only in
  // an array. An empty path gives the root itself.
  const nlohmann::json* node = &root;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (node->is_object()) {
      auto it = node->find(key);
      if (it == node->end()) return nullptr;
      node = &*it;
    } else if (node->is_array()) {
      size_t index = 0;
      auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
      // The whole key must be a number within the array: "1a", "-1" and, for two elements, "2"
      // lead nowhere.
      if (ec != std::errc() || end != key.data() + key.size() || index >= node->size())
        return nullptr;
      node = &(*node)[index];
    } else {
      return nullptr;
    }
  }
  return node;
}

// Expected values are written as JSON (2, true, [0, -3], "a b") or as bare text, which matches
// a text value exactly. Numbers match within a small tolerance, as positions are floats.
bool Matches(const nlohmann::json& actual, const std::string& expected) {
  // Tried before the JSON parse, so that bare text which is not JSON can match; it also lets the
  // text value "2" match an expected 2.
  if (actual.is_string() && actual.get<std::string>() == expected) return true;
  nlohmann::json want;
  std::string error;
  if (!ParseJson(expected, want, error)) return false;
  // With 1 expected, 1.0005 matches and 1.002 does not.
  if (actual.is_number() && want.is_number())
    return std::abs(actual.get<double>() - want.get<double>()) <= 1e-3;
  if (actual.is_array() && want.is_array() && actual.size() == want.size()) {
    // Each element goes back through this function as JSON text, so the tolerance holds inside
    // nested arrays too. Numbers inside objects get no tolerance, as objects are compared exactly
    // below.
    for (size_t i = 0; i < actual.size(); ++i)
      if (!Matches(actual[i], want[i].dump())) return false;
    return true;
  }
  return actual == want;
}

}  // namespace

InputScriptRunner::InputScriptRunner(Scene& scene, InputSystem& input, InputScript script)
    : scene_(scene), input_(input), script_(std::move(script)) {
  // Reads the member script_, since the parameter has been moved from by now.
  rw::log::Lifecycle("input script " + script_.name + ": " +
                     std::to_string(script_.commands.size()) + " commands");
}

void InputScriptRunner::BeginFrame() {
  if (finished_) return;
  switch (state_) {
    case State::Ready:
      break;
    case State::WaitFrames:
      if (scene_.Clock().frameCount < resumeFrame_) return;
      Advance();
      break;
    case State::WaitTime:
      if (scene_.Time() + kTimeSlack < resumeTime_) return;
      Advance();
      break;
    case State::WaitFor: {
      const ScriptCommand& cmd = script_.commands[next_];
      const std::optional<bool> holds = WaitForHolds(cmd);
      // The object is looked up anew each frame, so one that can no longer be found during the
      // wait ends the script with an error.
      if (!holds) return Fail(cmd, "waitfor: the object named '" + cmd.text + "' is gone");
      // The condition comes before the time limit, so an object that gets there in the very last
      // frame still passes.
      if (!*holds) {
        if (scene_.Time() + kTimeSlack >= resumeTime_)
          Fail(cmd, "waitfor " + cmd.text + ": not met within " +
                        std::to_string(static_cast<int>(kWaitForLimitSeconds)) + " s");
        return;
      }
      Advance();
      break;
    }
    // A drag and a tap's release return without running further commands, so the next command
    // cannot overwrite their input in the same frame.
    case State::Drag:
      StepDrag();
      return;
    case State::TapRelease:
      Release(tapScreen_);
      Advance();
      return;
  }
  RunCommands();
}

void InputScriptRunner::RunCommands() {
  // Without this check an empty script would index commands[0] below, as it never passes through
  // Advance, where a script that runs out is otherwise finished.
  if (next_ >= script_.commands.size() && !finished_) Finish("ran to its end");  // empty script
  while (!finished_ && state_ == State::Ready)
    if (Execute(script_.commands[next_])) return;
}

void InputScriptRunner::Advance() {
  state_ = State::Ready;
  if (++next_ >= script_.commands.size() && !finished_) Finish("ran to its end");
}

// Returns true when nothing more may run this frame: the command waits, has sent input or has
// ended the script. Leaving the switch by break means the command is done, and the next one
// follows in the same frame.
bool InputScriptRunner::Execute(const ScriptCommand& cmd) {
  using Kind = ScriptCommand::Kind;
  switch (cmd.kind) {
    case Kind::Wait:
      // Going into WaitTime would cost a frame even for zero seconds, so such a wait is passed
      // over; `frames 0` is treated the same way.
      if (cmd.seconds <= 0) break;
      resumeTime_ = scene_.Time() + cmd.seconds;
      state_ = State::WaitTime;
      return true;
    case Kind::WaitFor: {
      // Tested at once, so a condition that already holds costs no frame. A name that is not found
      // is an error here, not something to wait for.
      const std::optional<bool> holds = WaitForHolds(cmd);
      if (!holds) {
        Fail(cmd, "waitfor: no scene object is named '" + cmd.text + "'");
        return true;
      }
      if (*holds) break;
      resumeTime_ = scene_.Time() + kWaitForLimitSeconds;
      state_ = State::WaitFor;
      return true;
    }
    case Kind::Frames:
      if (cmd.frames <= 0) break;
      // `frames 3` executed at frame count 10 lets the script go on at count 13.
      resumeFrame_ = scene_.Clock().frameCount + static_cast<uint64_t>(cmd.frames);
      state_ = State::WaitFrames;
      return true;
    case Kind::Down:
      heldWorld_ = cmd.point;
      Press(ToScreen(cmd.point));
      Advance();
      return true;
    case Kind::Move:
      heldWorld_ = cmd.point;
      MoveTo(ToScreen(cmd.point));
      Advance();
      return true;
    case Kind::Drag:
      dragFrom_ = heldWorld_;
      dragElapsed_ = 0;
      // Set before StepDrag, which may finish a short drag at once and put the state back to Ready
      // through Advance.
      state_ = State::Drag;
      StepDrag();
      return true;
    case Kind::Up:
      // Uses the last screen position sent and does not map heldWorld_ again, so the release stays
      // at that point even if the mapping has changed since.
      Release(heldScreen_);
      Advance();
      return true;
    case Kind::Tap: {
      if (!resolveTap_) {
        Fail(cmd, "tap '" + cmd.text + "': this run has no interface to look the name up in");
        return true;
      }
      const std::optional<Vec2> at = resolveTap_(cmd.text);
      if (!at) {
        Fail(cmd, "tap: no interface element or sprite button is named '" + cmd.text + "'");
        return true;
      }
      // Already a screen position, so it skips ToScreen. It is kept for the release in the next
      // BeginFrame, which then lands on the same point even if the element has moved.
      tapScreen_ = *at;
      Press(tapScreen_);
      state_ = State::TapRelease;
      return true;
    }
    case Kind::Screenshot: {
      if (!takeScreenshot_) {
        Fail(cmd, "screenshot " + cmd.text + ": this run has no renderer that can save frames");
        return true;
      }
      std::string why;
      if (!takeScreenshot_(cmd.text, why)) {
        Fail(cmd, "screenshot " + cmd.text + ": " + (why.empty() ? "not saved" : why));
        return true;
      }
      rw::log::Info("input script " + script_.name + ": saved " + cmd.text);
      break;
    }
    case Kind::State:
      WriteState(cmd);
      // WriteState returns nothing and reports trouble through Fail, so the outcome is asked for
      // here before moving on.
      if (Failed()) return true;
      break;
    case Kind::Expect:
      CheckExpectation(cmd);
      if (Failed()) return true;
      break;
    case Kind::Quit:
      // Sets this ending apart from a script that merely ran out, which leaves quit_ alone.
      quit_ = true;
      Finish("quit at line " + std::to_string(cmd.line));
      return true;
  }
  Advance();
  return false;
}

void InputScriptRunner::WriteState(const ScriptCommand& cmd) {
  if (!provideState_) return Fail(cmd, "state: this run has no game state to write");
  std::ofstream out(cmd.text, std::ios::binary | std::ios::trunc);
  out << provideState_().dump(2) << '\n';
  // Buffered bytes meet a full disk only when flushed.
  out.close();
  if (!out) Fail(cmd, "state: cannot write " + cmd.text);
}

void InputScriptRunner::CheckExpectation(const ScriptCommand& cmd) {
  if (!provideState_) return Fail(cmd, "expect: this run has no game state to check");
  // Kept in a local because `actual` points into it.
  const nlohmann::json state = provideState_();
  const nlohmann::json* actual = JsonAt(state, cmd.text);
  if (!actual) return Fail(cmd, "expect " + cmd.text + ": the state has no such key");
  if (!Matches(*actual, cmd.value))
    Fail(cmd, "expect " + cmd.text + ": expected " + cmd.value + ", got " + actual->dump());
}

// A lookup supplied from outside replaces the search altogether. Otherwise a name with a slash
// goes to the scene as a path, and a plain name is searched for depth first under each root.
const SceneObject* InputScriptRunner::FindObject(std::string_view name) const {
  if (findObject_) return findObject_(name);
  if (name.find('/') != std::string_view::npos) return scene_.Find(name);
  const std::vector<ObjectRef> roots = scene_.Roots();
  // Goes from the last root to the first, so of two objects with the same name under different
  // roots the one under the later root is found.
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    std::vector<const SceneObject*> open;
    if (const SceneObject* o = root->Get()) open.push_back(o);
    while (!open.empty()) {
      const SceneObject* o = open.back();
      open.pop_back();
      if (o->Name() == name) return o;
      const auto& children = o->Children();
      // Pushed in reverse so that the stack hands back the first child first: with children A and
      // B, everything under A is visited before B.
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const SceneObject* c = child->Get()) open.push_back(c);
    }
  }
  return nullptr;
}

std::optional<bool> InputScriptRunner::WaitForHolds(const ScriptCommand& cmd) const {
  using Until = ScriptCommand::Until;
  const SceneObject* object = FindObject(cmd.text);
  // An empty result means there is no such object, which callers treat as a failure; false only
  // means not yet.
  if (!object) return std::nullopt;
  const Vec3 p = object->Position();
  const double at = cmd.axis == 'x' ? p.x : p.y;
  switch (cmd.until) {
    case Until::Active:
      return object->ActiveInHierarchy();
    case Until::Inactive:
      return !object->ActiveInHierarchy();
    case Until::Below:
      return at < cmd.threshold;
    case Until::Above:
      return at > cmd.threshold;
  }
  return false;
}

void InputScriptRunner::StepDrag() {
  const ScriptCommand& cmd = script_.commands[next_];
  // With frames of 0.25 s, a drag from 0 to 4 lasting 1 s sends 1, 2, 3 and 4 in four frames, the
  // first being the frame that starts the command.
  dragElapsed_ += scene_.DeltaTime();
  const bool done = dragElapsed_ + kTimeSlack >= cmd.seconds;
  // A drag of 0 seconds is done on its first step, so the division by cmd.seconds is not reached
  // with zero.
  const float t = done ? 1.0f : static_cast<float>(dragElapsed_ / cmd.seconds);
  // The last step takes the target itself, so rounding does not carry over into the start of a
  // following drag.
  heldWorld_ = done ? cmd.point : dragFrom_ + (cmd.point - dragFrom_) * t;
  MoveTo(ToScreen(heldWorld_));
  if (done) Advance();
}

// The touch and the mouse button move together, so the game reads the same press whichever
// of the two it follows.
void InputScriptRunner::Press(Vec2 screen) {
  heldScreen_ = screen;
  input_.InjectTouchDown(kFingerId, screen);
  input_.InjectMouseDown(screen);
}

void InputScriptRunner::MoveTo(Vec2 screen) {
  heldScreen_ = screen;
  input_.InjectTouchMove(kFingerId, screen);
  input_.InjectMouseMove(screen);
}

void InputScriptRunner::Release(Vec2 screen) {
  input_.InjectTouchUp(kFingerId, screen);
  input_.InjectMouseUp(screen);
}

Vec2 InputScriptRunner::ToScreen(Vec2 world) const {
  // The cast gives both branches one type; defaultMapper_ serves while no mapper is set.
  return (mapper_ ? *mapper_ : static_cast<const ScreenMapper&>(defaultMapper_))
      .WorldToScreen(world);
}

// Ends the script at this command without moving next_. The message has the same NAME:LINE form as
// a parse error.
void InputScriptRunner::Fail(const ScriptCommand& cmd, const std::string& what) {
  error_ = script_.name + ":" + std::to_string(cmd.line) + ": " + what;
  rw::log::Error("input script " + error_);
  finished_ = true;
}

void InputScriptRunner::Finish(std::string_view how) {
  finished_ = true;
  rw::log::Lifecycle("input script " + script_.name + ": " + std::string(how));
}

}  // namespace rw
