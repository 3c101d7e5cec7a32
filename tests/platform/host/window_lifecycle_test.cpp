// The window's focus, minimise and visibility notices reach the app's lifecycle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/host/app_lifecycle.hpp"
#include "platform/render/window_fixture.hpp"

namespace rw {
namespace {

TEST(WindowHost, FocusAndMinimiseNoticesMoveTheAppBetweenBackgroundAndForeground) {
  test::WindowFixture w;
  ASSERT_TRUE(w.window.Ok()) << w.window.Error();
  // Registered after the host, as the game does.
  AppLifecycle lifecycle;
  w.f.scene.SetSystem<AppLifecycle>(&lifecycle);
  // The display's own notices about the new window come first.
  w.host.Run(2);
  lifecycle.SetForeground(true);
  const int returnsBefore = lifecycle.Returns();
  std::vector<bool> changes;
  lifecycle.Subscribe({}, [&](bool foreground) { changes.push_back(foreground); });

  auto notice = [&](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    e.window.windowID = SDL_GetWindowID(w.window.Window());
    SDL_PushEvent(&e);
    w.host.Run(1);
  };
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(lifecycle.IsForeground());
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);  // already in the background
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);  // already in the foreground
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED);  // says nothing
  notice(SDL_APP_DIDENTERBACKGROUND);
  notice(SDL_APP_DIDENTERFOREGROUND);
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN);  // a browser tab hidden and shown again
  notice(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN);
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true, false, true, false, true}));
  EXPECT_EQ(lifecycle.Returns() - returnsBefore, 4);
}

// Making a GL renderer recreates the window, so SDL has queued a hide and a show of it before
// the first frame; the app has not been away.
TEST(WindowHost, TheWindowHiddenAndShownWhileItIsMadeIsNoReturn) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  for (Uint8 event : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  {
    test::WindowFixture w;
    ASSERT_TRUE(w.window.Ok()) << w.window.Error();
    AppLifecycle lifecycle;
    w.f.scene.SetSystem<AppLifecycle>(&lifecycle);
    std::vector<bool> changes;
    lifecycle.Subscribe({}, [&](bool foreground) { changes.push_back(foreground); });
    w.host.Run(2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(lifecycle.Returns(), 0);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace rw
