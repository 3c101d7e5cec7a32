#include "platform/host/window_host.hpp"

#include "platform/host/app_lifecycle.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

WindowHost::WindowHost(FrameLoop& loop, SdlWindow& window, RenderSystem* render)
    : loop_(loop), window_(window), render_(render) {
  window_.AddNoticeListener([this](SdlWindow::Notice notice) {
    if (notice == SdlWindow::Notice::DebugOverlayKey) {
      if (render_) render_->SetDebugOverlay(!render_->DebugOverlay());
      return;
    }
    // Looked up per notice: the lifecycle system may be registered after the host is made.
    if (auto* lifecycle = loop_.GetScene().System<AppLifecycle>())
      lifecycle->SetForeground(notice == SdlWindow::Notice::Foreground);
  });
}

}  // namespace rw
