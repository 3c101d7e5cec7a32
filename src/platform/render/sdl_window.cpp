/*
 * Opens the window with its SDL renderer and turns SDL's event queue into events in view pixels,
 * plus a few notices, for the registered listeners. The constructor stops at the first failure and
 * leaves the reason in error_. UpdateView stores the letterbox in the shared screen_, which
 * MapToView then reads, so a resize has to be taken in before the event is mapped. Each event
 * reaches the plain listeners first and then, if it means a notice, the notice listeners.
 */
#include "platform/render/sdl_window.hpp"

#include <SDL.h>

#include <cmath>
#include <optional>

#include "platform/log/log.hpp"
#include "platform/render/window_density.hpp"

namespace rw {
namespace {

// Several events share one notice, and repeats are not dropped: minimising can give Background
// twice, once for the lost focus and once for the minimise.
std::optional<SdlWindow::Notice> NoticeFrom(const SDL_Event& e) {
  using Notice = SdlWindow::Notice;
  switch (e.type) {
    case SDL_KEYDOWN:
      // Key repeats are skipped, so holding F3 down gives one notice, not a stream of them.
      if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3) return Notice::DebugOverlayKey;
      return std::nullopt;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return Notice::Background;
    case SDL_APP_DIDENTERFOREGROUND:
      return Notice::Foreground;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return Notice::Background;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:  // the browser's tab shown again
          return Notice::Foreground;
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

// Keeps every event but a window event that would tell the app it left or came back to the
// foreground (an SDL_EventFilter: 0 drops the event).
int KeepUnlessVisibility(void*, SDL_Event* e) {
  // Resizes carry no notice and stay queued, as do app events and keys, which are not window
  // events.
  return e->type == SDL_WINDOWEVENT && NoticeFrom(*e) ? 0 : 1;
}

}  // namespace

// The counter starts at an arbitrary point, so only the difference between two readings means
// anything.
double SdlWindow::Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::Wait(double seconds) {
  // The cast drops the fraction: 0.0167 s waits 16 ms, and anything under 1 ms becomes a delay of
  // 0.
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

SdlWindow::SdlWindow(Screen& screen, const WindowOptions& options) : screen_(screen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start SDL video: ") + SDL_GetError();
    return;
  }
  videoStarted_ = true;
  const Uint32 density = WindowWantsHighDensity() ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, SDL_WINDOW_RESIZABLE | density);
  if (!window_) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    return;
  }
  const Uint32 vsyncFlag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  if (!renderer_) {
    // No GPU (remote desktops, virtual displays): SDL's own software renderer still works.
    log::Lifecycle(std::string("window: no accelerated renderer (") + SDL_GetError() +
                   "); drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
  }
  if (!renderer_) {
    error_ = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // The vsync flag is only a request, so what the renderer really got is read back here.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  rendererName_ = info.name ? info.name : "";
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  log::Lifecycle(std::string("window: ") + std::to_string(options.width) + "x" +
                 std::to_string(options.height) + ", renderer " + rendererName_ +
                 (vsync_ ? ", vsync" : ", no vsync"));
  UpdateView();
  // Making a GL renderer recreates the window, which hides and shows it again; the app never
  // left the foreground, so those notices must not reach it as a return (a second
  // attribution connect in the first frame).
  SDL_PumpEvents();
  // This goes once over what the pump has just queued and installs no lasting filter, so later
  // visibility changes still get through.
  SDL_FilterEvents(KeepUnlessVisibility, nullptr);
}

// Goes in reverse order of creation and skips what was never made, so it also fits a constructor
// that stopped early. Textures die with their renderer, so an SdlRenderer using this window must
// be destroyed first.
SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// With 1080x2400 output pixels in a 540x1200 point window, the view is 1080x1920 at y = 240. Both
// factors are 0.5, so it is placed at y = 120 with size 540x960 in points.
void SdlWindow::UpdateView() {
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  viewRect_ = Screen::Letterbox(outW, outH);
  screen_.SetViewSize(viewRect_.w, viewRect_.h);
  // Input arrives in window points, which differ from output pixels on high-density screens.
  const float kx = outW > 0 ? static_cast<float>(winW) / static_cast<float>(outW) : 1.0f;
  const float ky = outH > 0 ? static_cast<float>(winH) / static_cast<float>(outH) : 1.0f;
  screen_.SetWindowPlacement(
      {static_cast<float>(viewRect_.x) * kx, static_cast<float>(viewRect_.y) * ky},
      {static_cast<float>(viewRect_.w) * kx, static_cast<float>(viewRect_.h) * ky});
}

// Rewrites the event in place. Points over the black bars are not clamped: they come out negative
// or beyond the view's size.
void SdlWindow::MapToView(SDL_Event& event) const {
  auto point = [&](int& x, int& y) {
    const Vec2 v = screen_.WindowToView({static_cast<float>(x), static_cast<float>(y)});
    x = static_cast<int>(std::lround(v.x));
    y = static_cast<int>(std::lround(v.y));
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      point(event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      point(event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives fingers as fractions of the window, so they go to points, through the view and
      // back to fractions of the view. In a 540x1200 window whose 1080x1920 view starts at point
      // 120, y = 0.25 is point 300, view pixel 360 and finally 0.1875.
      int winW = 1, winH = 1;
      SDL_GetWindowSize(window_, &winW, &winH);
      const Vec2 v = screen_.WindowToView(
          {event.tfinger.x * static_cast<float>(winW), event.tfinger.y * static_cast<float>(winH)});
      event.tfinger.x = v.x / static_cast<float>(screen_.Width());
      event.tfinger.y = v.y / static_cast<float>(screen_.Height());
      break;
    }
    default:
      break;
  }
}

// Only queues the event; listeners hear of it when PumpEvents next polls, as if SDL had sent it.
void SdlWindow::PostVisibility(bool shown) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = shown ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_HIDDEN;
  event.window.windowID = window_ ? SDL_GetWindowID(window_) : 0;
  SDL_PushEvent(&event);
}

// Empties the queue even after a quit event. closeRequested_ is not reset here, so once a quit
// arrives every later call returns false too.
bool SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) closeRequested_ = true;
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateView();
    MapToView(event);
    for (const auto& listener : listeners_) listener(event);
    if (const std::optional<Notice> notice = NoticeFrom(event))
      for (const auto& listener : noticeListeners_) listener(*notice);
  }
  return !closeRequested_;
}

}  // namespace rw
