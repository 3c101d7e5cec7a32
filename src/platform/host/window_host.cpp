#include "platform/host/window_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/host/app_lifecycle.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/scene/scene.hpp"

namespace rw {
namespace {

// What a desktop window's notices mean to the app: hidden behind another window or minimised
// is the background, as a phone's home button is. Other events say nothing.
std::optional<bool> ForegroundFrom(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return false;
    case SDL_APP_DIDENTERFOREGROUND:
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          return true;
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

}  // namespace

WindowHost::WindowHost(FrameLoop& loop, SdlWindow& window, RenderSystem* render)
    : loop_(loop), window_(window), render_(render) {
  window_.AddEventListener([this](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3 && render_)
      render_->SetDebugOverlay(!render_->DebugOverlay());
    // Looked up per notice: the lifecycle system may be registered after the host is made.
    if (const std::optional<bool> foreground = ForegroundFrom(e))
      if (auto* lifecycle = loop_.GetScene().System<AppLifecycle>())
        lifecycle->SetForeground(*foreground);
  });
}

}  // namespace rw
