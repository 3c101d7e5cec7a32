#pragma once

#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/frame/frame_loop.hpp"
#include "platform/host/app_lifecycle.hpp"
#include "platform/host/ui_pointer_bridge.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::game {

struct GameHostOptions {
  // The pointer reaches the interface (buttons, sliders) through the input system; off for
  // runs that only play a stage by the hand.
  bool pointerToInterface = true;
};

// What every run of the game stands on, made one way for the program, the tests and the
// benchmarks: the registry of every platform and game component, the scene with the game's
// layers, its frame loop, and the systems every run has (view, input, app lifecycle,
// interface, physics, audio), registered with the scene. The loop runs input, the pointer
// bridge and physics, in that order; a run adds what only it has (a script before the input,
// a renderer, a store, the services, a sound device for the audio) and registers it with
// Register, so the scene forgets it before the host goes. Audio with no device plays
// nothing. Main thread only.
class GameHost {
 public:
  explicit GameHost(const GameHostOptions& options = {});
  // The scene's objects are destroyed while every system still exists.
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Registers a system the run owns; it must outlive the host.
  template <class T>
  void Register(T& system) {
    systems_.push_back(scene.Register(system));
  }
  // Destroys every root of the live scene (their components see their destroy hooks).
  void DestroyScene();

  ComponentRegistry registry;
  Scene scene;
  FrameLoop loop{scene};
  Screen screen;
  InputSystem input;
  AppLifecycle lifecycle;
  UiSystem ui{scene};
  UiPointerBridge uiPointer{input, ui};
  PhysicsWorld physics{scene};
  AudioSystem audio;

 private:
  std::vector<SystemRegistration> systems_;
};

}  // namespace rw::game
