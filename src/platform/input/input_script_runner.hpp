#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame/frame_loop.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/screen_mapper.hpp"

namespace rw {

class InputSystem;
class Scene;
class SceneObject;

// Screen pixels of the centre of the interface element or sprite button whose scene object
// is named `name`; nullopt when there is none.
using TapResolver = std::function<std::optional<Vec2>(std::string_view name)>;
// Saves the frame drawn last to `file`; on failure returns false and says why in `error`.
using ScreenshotTaker = std::function<bool(const std::filesystem::path& file, std::string& error)>;
// The game's state as one JSON object, for the script's state and expect commands.
using StateProvider = std::function<nlohmann::json()>;
// The scene object a waitfor command names; null when there is none. Asked again every frame,
// so no pointer is kept past the frame.
using ObjectFinder = std::function<const SceneObject*(std::string_view name)>;

// Plays an input script into the input system as if a finger (and the mouse button with it)
// did it. Every event goes through the input system's injection calls, like SDL's.
//
// Add it to the frame loop before the input system so its events land in the same frame.
// Each down, move and up takes one frame; tap takes two (press, then release); drag moves
// the touch once per frame until its seconds have passed (at least one frame); wait and
// frames take what they say; screenshot and quit take none.
class InputScriptRunner : public FrameSystem {
 public:
  static constexpr int64_t kFingerId = 0;

  InputScriptRunner(Scene& scene, InputSystem& input, InputScript script);

  // World to screen through this view; nullptr (the default) uses a fixed orthographic view
  // of size 5 on a 540x960 screen.
  void SetScreenMapper(const ScreenMapper* mapper) { mapper_ = mapper; }
  void SetTapResolver(TapResolver resolver) { resolveTap_ = std::move(resolver); }
  void SetScreenshotTaker(ScreenshotTaker taker) { takeScreenshot_ = std::move(taker); }
  void SetStateProvider(StateProvider provider) { provideState_ = std::move(provider); }
  // Without one, waitfor looks the name up in the whole scene, the newest root first (the
  // stage in play before the main scene), inactive objects too; a name with '/' is a path.
  void SetObjectFinder(ObjectFinder finder) { findObject_ = std::move(finder); }

  // A waitfor that has not been met by then stops the run.
  static constexpr double kWaitForLimitSeconds = 30;

  void BeginFrame() override;

  // Ran to its end, quit or failed.
  bool Finished() const { return finished_; }
  bool QuitRequested() const { return quit_; }
  bool Failed() const { return !error_.empty(); }
  // "NAME:LINE: what is wrong" of the command that stopped the run.
  const std::string& Error() const { return error_; }

 private:
  enum class State : uint8_t { Ready, WaitFrames, WaitTime, WaitFor, Drag, TapRelease };

  // Runs commands until one takes the rest of this frame.
  void RunCommands();
  // Executes the current command; returns true when it took the rest of this frame.
  bool Execute(const ScriptCommand& cmd);
  void StepDrag();
  // The current command is done: on to the next, or the end of the script.
  void Advance();
  void Press(Vec2 screen);
  void MoveTo(Vec2 screen);
  void Release(Vec2 screen);
  Vec2 ToScreen(Vec2 world) const;
  void Fail(const ScriptCommand& cmd, const std::string& what);
  void WriteState(const ScriptCommand& cmd);
  void CheckExpectation(const ScriptCommand& cmd);
  // Whether the waitfor command's condition holds now; nullopt when nothing has the name.
  std::optional<bool> WaitForHolds(const ScriptCommand& cmd) const;
  const SceneObject* FindObject(std::string_view name) const;
  void Finish(std::string_view how);

  Scene& scene_;
  InputSystem& input_;
  InputScript script_;
  const ScreenMapper* mapper_ = nullptr;
  OrthographicScreenMapper defaultMapper_;
  TapResolver resolveTap_;
  ScreenshotTaker takeScreenshot_;
  StateProvider provideState_;
  ObjectFinder findObject_;

  size_t next_ = 0;  // index of the command to run next
  State state_ = State::Ready;
  uint64_t resumeFrame_ = 0;
  double resumeTime_ = 0;
  Vec2 heldWorld_;   // where the held touch is, world units
  Vec2 heldScreen_;  // and where it was last sent, screen pixels
  Vec2 dragFrom_;
  double dragElapsed_ = 0;
  Vec2 tapScreen_;
  bool finished_ = false;
  bool quit_ = false;
  std::string error_;
};

}  // namespace rw
