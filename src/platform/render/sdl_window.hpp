#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/screen.hpp"

// Declared only: SDL itself stays inside the render and input modules.
union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace rw {

struct WindowOptions {
  int width = Screen::kReferenceWidth;
  int height = Screen::kReferenceHeight;
  std::string title = "ropewrap";
  bool vsync = true;
};

// The game's desktop window: resizable, the portrait view letterboxed inside it, drawn by
// an SDL renderer. It owns SDL's video subsystem while it lives and keeps `screen` (the
// view's size and place in the window) up to date.
class SdlWindow {
 public:
  SdlWindow(Screen& screen, const WindowOptions& options = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False when the window or its renderer could not be made; Error() says why.
  bool Ok() const { return renderer_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Handles every pending event: a close ends the run, a resize moves the view; each event
  // then goes to the listeners (input reads finger and mouse events there) with its pointer
  // position moved into the view: mouse positions in view pixels, finger positions as
  // fractions of the view (outside 0..1 over the letterbox bars). Returns false once the
  // window has been closed.
  bool PumpEvents();
  bool CloseRequested() const { return closeRequested_; }
  // Queues the notice of the window being hidden or shown again, as when something covers
  // the whole game (the browser page's "turn your phone" card): the next PumpEvents hands it
  // to the listeners like one from the system.
  void PostVisibility(bool shown);
  void RequestClose() { closeRequested_ = true; }

  using EventListener = std::function<void(const SDL_Event&)>;
  void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

  // What the window's notices mean to the app, after the event listeners have seen them:
  // hidden behind another window or minimised is the background, as a phone's home button
  // is; F3 asks for the debug overlay.
  enum class Notice { Background, Foreground, DebugOverlayKey };
  using NoticeListener = std::function<void(Notice)>;
  void AddNoticeListener(NoticeListener listener) {
    noticeListeners_.push_back(std::move(listener));
  }

  // The high-resolution clock in seconds from an arbitrary start, and a wait on it.
  static double Seconds();
  static void Wait(double seconds);

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  bool HasVsync() const { return vsync_; }
  // SDL's name of the renderer in use ("opengl", "software", ...).
  const std::string& RendererName() const { return rendererName_; }
  // The view inside the renderer's output, in output pixels.
  Screen::Rect ViewRect() const { return viewRect_; }

 private:
  void UpdateView();
  void MapToView(SDL_Event& event) const;

  Screen& screen_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool videoStarted_ = false;
  bool vsync_ = false;
  bool closeRequested_ = false;
  std::string rendererName_;
  std::string error_;
  Screen::Rect viewRect_;
  std::vector<EventListener> listeners_;
  std::vector<NoticeListener> noticeListeners_;
};

}  // namespace rw
