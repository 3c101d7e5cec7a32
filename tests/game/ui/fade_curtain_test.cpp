/*
 * Runs the fade curtain on a full-screen image and checks its alpha frame by frame. Curtain wires
 * controller, view and image together with a chosen step and starting alpha. AlphasOf starts a
 * fade as a task of the scene, drives the frames and collects the alpha after each one, so the
 * length of the list is also the number of frames the fade took.
 */
#include <gtest/gtest.h>

#include "game/ui/fade_ui_controller.hpp"
#include "game/ui/fade_ui_view.hpp"
#include "platform/log/log.hpp"
#include "screens_fixture.hpp"

namespace rw::game {
namespace {

struct Curtain : test::ScreensFixture {
  Ref<FadeUIController> controller;
  Ref<FadeUIView> view;
  Ref<Image> image;

  explicit Curtain(float delta, float alpha) {
    ObjectRef fade = Element("Fade", {0, 0}, {540, 960});
    controller = &fade->AddComponent<FadeUIController>();
    image = &Picture("Curtain", {0, 0}, {540, 960}, fade);
    // Three different colour channels, so that a fade which touched more than the alpha would
    // show.
    image->SetColor({0.1f, 0.2f, 0.3f, alpha});
    view = &fade->AddComponent<FadeUIView>();
    view->_fadeImage = image.Get();
    view->_fadeDelta = delta;
    controller->_fadeUIView = view.Get();
  }
  float Alpha() const { return image->GetColor().a; }
};

// The alpha seen after each frame until the fade completes.
std::vector<float> AlphasOf(Curtain& c, Task<> fade) {
  TaskHandle handle = c.scene.Tasks().Start(std::move(fade));
  std::vector<float> seen;
  // The limit of 100 frames keeps a fade that does not finish from hanging the test. A fade that
  // completes inside Start gives an empty list.
  while (!handle.IsDone() && seen.size() < 100) {
    c.Frame();
    seen.push_back(c.Alpha());
  }
  return seen;
}

TEST(FadeCurtain, StepsOncePerFrameAndEndsExactlyAtItsTarget) {
  struct Case {
    const char* name;
    float delta, from;
    bool out;
    std::vector<float> alphas;
  };
  // The last step is cut to the target: from 0 by 0.3 the alpha goes 0.3, 0.6, 0.9 and then 1, not
  // 1.2. A fade already at its target still takes one frame.
  const Case cases[] = {
      {"out from clear", 0.3f, 0, true, {0.3f, 0.6f, 0.9f, 1}},
      {"in from half", 0.5f, 0.5f, false, {0}},
      {"in from clear still takes a frame", 0.3f, 0, false, {0}},
      {"in from dark", 0.25f, 1, false, {0.75f, 0.5f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curtain curtain(c.delta, c.from);
    const auto seen =
        AlphasOf(curtain, c.out ? curtain.controller->FadeOut() : curtain.controller->FadeIn());
    // An assertion, because the loop below indexes the expected list by the length of the seen
    // one.
    ASSERT_EQ(seen.size(), c.alphas.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.alphas[i], 1e-5) << i;
  }
}

TEST(FadeCurtain, KeepsTheAuthoredColourAndItsActiveFlag) {
  Curtain curtain(0.1f, 0);
  curtain.controller->SetActiveFadeUI(false);
  curtain.controller->SetDark();
  EXPECT_EQ(curtain.Alpha(), 1);
  AlphasOf(curtain, curtain.controller->FadeIn());  // runs to its end while hidden
  const ColorRgba c = curtain.image->GetColor();
  EXPECT_EQ(c.a, 0);
  EXPECT_FLOAT_EQ(c.r, 0.1f);
  EXPECT_FLOAT_EQ(c.g, 0.2f);
  EXPECT_FLOAT_EQ(c.b, 0.3f);
  EXPECT_FALSE(curtain.view->Object().ActiveSelf());
  curtain.controller->SetActiveFadeUI(true);
  EXPECT_TRUE(curtain.view->Object().ActiveSelf());
}

TEST(FadeCurtain, AStepOfZeroOrLessJumpsToTheTargetAndSaysSoOnce) {
  for (float delta : {0.0f, -0.2f}) {
    Curtain curtain(delta, 0.4f);
    log::Capture logs;
    EXPECT_TRUE(AlphasOf(curtain, curtain.controller->FadeOut()).empty());  // done at once
    EXPECT_EQ(curtain.Alpha(), 1);
    EXPECT_TRUE(AlphasOf(curtain, curtain.controller->FadeIn()).empty());
    EXPECT_EQ(curtain.Alpha(), 0);
    // Both fades ran with the bad step, yet only one error is logged. Each step value has its own
    // curtain and capture, so the count starts again at zero.
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_NE(logs.Errors()[0].find("Fade'"), std::string::npos);
  }
}

}  // namespace
}  // namespace rw::game
