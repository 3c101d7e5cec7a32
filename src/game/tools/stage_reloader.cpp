#include "game/tools/stage_reloader.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text.hpp"

namespace rw::game {

namespace {

// A band under the HUD: paper with the message in the fail colour (by value: text loaded
// here has no folder to find the palette in).
constexpr std::string_view kOverlay = R"({"name": "StageReloadMessage",
  "components": [{"type": "Canvas", "_sortingOrder": 50}],
  "children": [{"name": "StageReloadBand",
    "components": [
      {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 0], "_pivot": [0.5, 0],
       "_anchoredPosition": [0, 125], "_sizeDelta": [-30, 110]},
      {"type": "Image", "_sprite": {"shape": "RoundedBox"}, "_color": "#fff6e0",
       "_raycastTarget": false}],
    "children": [{"name": "StageReloadText",
      "components": [
        {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1],
         "_pivot": [0.5, 0.5], "_anchoredPosition": [0, 0], "_sizeDelta": [-24, -12]},
        {"type": "Text", "_text": "", "_fontSize": 16, "_color": "#a8104a",
         "_raycastTarget": false}]}]}]})";

// Breaks a long line after a space or a path separator once it is wide enough, and anywhere
// once it is far too wide; the text widget breaks at '\n' only.
std::string Wrap(const std::string& text, size_t width) {
  std::string out;
  size_t column = 0;
  for (const char c : text) {
    out += c;
    ++column;
    const bool soft = (c == ' ' || c == '/' || c == '.' || c == ',') && column >= width;
    if (soft || column >= width + 10) {
      out += '\n';
      column = 0;
    }
  }
  return out;
}

}  // namespace

StageReloader::StageReloader(Scene& scene, const ComponentRegistry& registry,
                             std::filesystem::path file)
    : scene_(scene), loader_(scene, registry), file_(std::move(file)), seen_(Stamp()) {}

std::optional<std::filesystem::file_time_type> StageReloader::Stamp() const {
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(file_, ec);
  if (ec) return std::nullopt;
  return stamp;
}

void StageReloader::BeginFrame() {
  if (pending_) {
    Reload();
    return;
  }
  if (scene_.Time() < nextPoll_) return;
  nextPoll_ = scene_.Time() + kPollSeconds;
  const auto stamp = Stamp();
  if (stamp == seen_) return;
  seen_ = stamp;
  Reload();
}

void StageReloader::Reload() {
  GameManager* game = scene_.FindComponent<GameManager>();
  if (!game) return;
  // A stage start under way would pick up a half-swapped stage; try again next frame.
  if (game->IsStartingGame()) {
    pending_ = true;
    return;
  }
  pending_ = false;
  SceneFileOptions options;
  options.asTemplate = true;
  options.uniqueNames = true;
  const SceneFileResult loaded = loader_.LoadFile(file_, options);
  if (!loaded.Ok()) {
    // The loader has logged its line; the player sees it on screen.
    log::Lifecycle("stage reload: the last good stage stays in play");
    ShowMessage(loaded.error);
    return;
  }
  ShowMessage({});
  if (loadedTemplate_) scene_.Destroy(loadedTemplate_);
  loadedTemplate_ = loaded.Root();
  const ObjectRef fresh = scene_.Instantiate(loadedTemplate_);
  Ref<StageManager> current = game->CurrentStage();
  const ObjectRef old = game->_testStage;
  game->_testStage = fresh;
  if (current) {
    // The stage start tears the stage in play down and builds the fresh one in its place.
    game->RebuildStageForAuthoring();
  } else if (old) {
    scene_.Destroy(old);
  }
  log::Lifecycle("stage reload: " + file_.string() + " loaded again");
}

void StageReloader::ShowMessage(const std::string& text) {
  message_ = text;
  if (!overlay_ && !text.empty()) {
    const SceneFileResult made = loader_.LoadText(kOverlay, "stage reload message");
    if (!made.Ok()) {
      log::Error("stage reload: " + made.error);
      return;
    }
    overlay_ = made.Root();
  }
  if (!overlay_) return;
  overlay_->SetActive(!text.empty());
  if (Text* label = overlay_->GetComponentInChildren<Text>(true))
    label->SetText("This stage file does not load:\n" + Wrap(text, 38));
}

}  // namespace rw::game
