// What the page (and the browser test) may ask the running game, between frames.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "game/tools/state_snapshot.hpp"
#include "platform/host/running_loop.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"

namespace {

// The answer stays valid until the next call; the page copies it at once.
const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

}  // namespace

extern "C" {

// The game's state snapshot as JSON; "{}" before the first frame.
EMSCRIPTEN_KEEPALIVE const char* ropewrap_state() {
  rw::FrameLoop* loop = rw::RunningLoop();
  return Answer(loop ? rw::game::StateSnapshotJson(loop->GetScene()) : "{}");
}

// The frame count, the game time and where a point of the 540x960 layout lies on the page (CSS
// pixels), as {"frame":N,"time":T,"page":[x,y]}.
EMSCRIPTEN_KEEPALIVE const char* ropewrap_frame(double layoutX, double layoutY) {
  rw::FrameLoop* loop = rw::RunningLoop();
  if (!loop) return Answer("{}");
  const rw::Scene& scene = loop->GetScene();
  rw::Vec2 page{static_cast<float>(layoutX), static_cast<float>(layoutY)};
  if (const rw::Screen* screen = scene.System<rw::Screen>()) {
    const float k = screen->UiScale();
    page = screen->ViewToWindow({page.x * k, page.y * k});
  }
  char text[160];
  std::snprintf(text, sizeof text, "{\"frame\":%llu,\"time\":%.4f,\"page\":[%.2f,%.2f]}",
                static_cast<unsigned long long>(scene.Clock().frameCount), scene.Time(),
                static_cast<double>(page.x), static_cast<double>(page.y));
  return Answer(text);
}

// Where a world point lies on the page (CSS pixels) through the main camera, as [x,y]; null
// without a camera.
EMSCRIPTEN_KEEPALIVE const char* ropewrap_world_to_page(double worldX, double worldY) {
  rw::FrameLoop* loop = rw::RunningLoop();
  const rw::Camera* camera = loop ? rw::Camera::Main(loop->GetScene()) : nullptr;
  const rw::Screen* screen = loop ? loop->GetScene().System<rw::Screen>() : nullptr;
  if (!camera || !screen) return Answer("null");
  const rw::Vec3 view = camera->WorldToScreenPoint(
      rw::Vec3(static_cast<float>(worldX), static_cast<float>(worldY), 0));
  const rw::Vec2 page = screen->ViewToWindow({view.x, view.y});
  char text[64];
  std::snprintf(text, sizeof text, "[%.2f,%.2f]", static_cast<double>(page.x),
                static_cast<double>(page.y));
  return Answer(text);
}

}  // extern "C"
