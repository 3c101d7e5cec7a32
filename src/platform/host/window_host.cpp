#include "platform/host/window_host.hpp"

#include "platform/host/app_lifecycle.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

WindowHost::WindowHost(FrameLoop& loop, SdlWindow& window, RenderSystem* render)
    : loop_(loop), window_(window), render_(render) {
  // The listener holds the loop and the renderer, not the host: in the browser the frames go
  // on after the host's own stack frame is gone (window_host_run_web.cpp).
  window_.AddNoticeListener([loop = &loop_, render = render_](SdlWindow::Notice notice) {
    if (notice == SdlWindow::Notice::DebugOverlayKey) {
      if (render) render->SetDebugOverlay(!render->DebugOverlay());
      return;
    }
    // Looked up per notice: the lifecycle system may be registered after the host is made.
    if (auto* lifecycle = loop->GetScene().System<AppLifecycle>())
      lifecycle->SetForeground(notice == SdlWindow::Notice::Foreground);
  });
}

}  // namespace rw
