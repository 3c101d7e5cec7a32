/*
 * Renders one stage to a picture by running a StageSession with drawing on until play begins and
 * then saving the next frame, with the first failure handed back as text.
 */
#include "game/tools/stage_render.hpp"

#include <regex>

#include "game/tools/stage_session.hpp"

namespace rw::game {

int LevelOfStageFile(const std::filesystem::path& stage) {
  // The leading zeros stay outside the captured group, so stage012.json gives 12; stage00.json has
  // no non-zero digit to capture and falls through to 3.
  static const std::regex numbered("stage0*([1-9][0-9]*)\\.json");
  std::smatch match;
  const std::string name = stage.filename().string();
  if (std::regex_match(name, match, numbered)) return std::stoi(match[1].str());
  return 3;
}

std::string RenderStage(const ComponentRegistry& registry, const std::filesystem::path& mainScene,
                        const std::filesystem::path& assets, const std::filesystem::path& stage,
                        const std::filesystem::path& out) {
  StageSession::Options options;
  options.mainScene = mainScene;
  options.stage = stage;
  options.level = LevelOfStageFile(stage);
  options.drawsFrames = true;
  options.assets = assets;
  StageSession session(registry, options);
  if (!session.Error().empty()) return session.Error();
  if (!session.RunUntilPlaying(StageSession::kStartSeconds))
    return stage.string() + ": play never began";
  std::string error;
  if (!session.SaveFrame(out, error)) return error;
  return {};
}

}  // namespace rw::game
