#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/frame/frame_loop.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_file.hpp"

namespace rw {
class ComponentRegistry;
class Scene;
}  // namespace rw

namespace rw::game {

// Live reload for stage authors: in the window, the `--stage` file is watched; when it
// changes, the stage is loaded again and the game replays it from the new file. A file that
// does not load leaves the last good stage in play and shows the loader's one-line message on
// screen until a later save loads.
class StageReloader : public FrameSystem {
 public:
  static constexpr double kPollSeconds = 0.5;

  StageReloader(Scene& scene, const ComponentRegistry& registry, std::filesystem::path file);

  void BeginFrame() override;

  // The message shown on screen now; empty when the file loads.
  const std::string& Message() const { return message_; }

 private:
  std::optional<std::filesystem::file_time_type> Stamp() const;
  void Reload();
  void ShowMessage(const std::string& text);

  Scene& scene_;
  SceneLoader loader_;
  std::filesystem::path file_;
  std::optional<std::filesystem::file_time_type> seen_;
  double nextPoll_ = 0;
  bool pending_ = false;  // a good load waits for the stage start under way to finish
  ObjectRef loadedTemplate_;
  ObjectRef overlay_;
  std::string message_;
};

}  // namespace rw::game
