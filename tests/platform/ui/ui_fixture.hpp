/*
 * Gives the interface tests a small scene with a screen, a canvas and a pointer, and helpers that
 * place elements by their top-left corner. Pointer events go straight to the UiSystem, with no
 * input system or frame between them; a test that needs time to pass calls Frame.
 */
#pragma once

#include <string>

#include "platform/frame/frame_loop.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_system.hpp"

namespace rw::test {

// A canvas at the reference size (one reference pixel is one view pixel).
struct UiFixture {
  // Must stay above loop and ui: members are built in declaration order, and both take the scene
  // in their initialisers.
  Scene scene;
  FrameLoop loop{scene};
  Screen screen;
  UiSystem ui{scene};
  ObjectRef canvas;

  UiFixture() {
    scene.SetSystem(&screen);
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  void Frame() { loop.Step(1.0f / 60); }

  // An element with its top-left corner at `at` and the given size, under `parent`.
  ObjectRef Element(const std::string& name, Vec2 at, Vec2 size, ObjectRef parent = {}) {
    ObjectRef o = scene.CreateObject(name, parent ? parent : canvas);
    auto& rect = o->AddComponent<RectTransform>();
    // Anchors and pivot all at the parent's top-left make the anchored position the corner's
    // offset and the size delta the plain size.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    return o;
  }
  ObjectRef ImageElement(const std::string& name, Vec2 at, Vec2 size, ObjectRef parent = {}) {
    ObjectRef o = Element(name, at, size, parent);
    o->AddComponent<Image>();
    return o;
  }
  Button& ButtonElement(const std::string& name, Vec2 at, Vec2 size) {
    ObjectRef o = ImageElement(name, at, size);
    o->SetTag("TakesTouches");
    return o->AddComponent<Button>();
  }
  void Tap(Vec2 p) {
    ui.PointerDown(p);
    ui.PointerUp(p);
  }
};

}  // namespace rw::test
