/*
 * Sends points, taps and drags to the interface system of a test scene and checks what they reach.
 * The hit tests come first: which elements lie under a point, in what order, and whether the kept
 * rectangles and their stamp follow changes to the layout. The button and slider tests build on
 * that, using handlers that are tasks, so a handler still waiting shows whether later events are
 * dropped. The last tests add a camera and tap sprites in the world, where view positions are
 * worked out from world units.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/log/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tasks/task.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/sprite_button.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

namespace rw {
namespace {

using test::UiFixture;

// Keeps the order of the hits, so the comparisons below check the stacking as well as the members.
std::vector<std::string> Names(const std::vector<UiHit>& hits) {
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.name);
  return names;
}

TEST(HitTest, AllElementsUnderThePointTopmostFirstWithTags) {
  UiFixture f;
  ObjectRef panel = f.ImageElement("panel", {0, 0}, {540, 960});
  f.ButtonElement("button", {100, 100}, {200, 100});
  ObjectRef label = f.scene.CreateObject("label", f.scene.Find("Canvas/button")->Handle());
  auto& rect = label->AddComponent<RectTransform>();
  // Anchors on the parent's two corners with no extra size make the label cover the whole button.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  label->AddComponent<Text>().SetText("OK");
  // Made last, the ghost would head the list of hits if switching off its raycast target did not
  // take it out.
  ObjectRef ghost = f.ImageElement("ghost", {0, 0}, {540, 960});
  ghost->GetComponent<Image>()->SetRaycastTarget(false);

  // The point is inside the button, which spans 100..300 by 100..200, and so inside the label and
  // the panel too.
  auto hits = f.ui.RaycastAll({150, 150});
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"label", "button", "panel"}));
  EXPECT_EQ(hits[1].tag, "TakesTouches");
  EXPECT_EQ(hits[2].tag, "Untagged");
  EXPECT_EQ(Names(f.ui.RaycastAll({400, 600})), (std::vector<std::string>{"panel"}));
  // Into a list kept from an earlier call with more hits.
  std::vector<UiHit> reused;
  // The first call leaves three hits in the list and the second must leave one, with nothing
  // remaining from the first.
  f.ui.RaycastAll({150, 150}, reused);
  f.ui.RaycastAll({400, 600}, reused);
  EXPECT_EQ(Names(reused), (std::vector<std::string>{"panel"}));
  EXPECT_EQ(reused[0].tag, "Untagged");
  EXPECT_EQ(reused[0].object.Get(), panel.Get());
  // The same hits as two flags: a target tagged so, and one tagged otherwise.
  const auto tags = [&](Vec2 p) {
    const UiSystem::TagHits t = f.ui.TagsUnder(p, "TakesTouches");
    return std::pair{t.tagged, t.other};
  };
  EXPECT_EQ(tags({150, 150}), std::pair(true, true));
  EXPECT_EQ(tags({400, 600}), std::pair(false, true));

  panel->SetActive(false);
  EXPECT_EQ(tags({150, 150}), std::pair(true, true));  // the label is untagged
  // Only the panel was under this point, so hiding it clears both flags.
  EXPECT_EQ(tags({400, 600}), std::pair(false, false));
  EXPECT_EQ(Names(f.ui.RaycastAll({400, 600})), std::vector<std::string>{});
  EXPECT_TRUE(f.ui.RaycastAll({-5, 10}).empty());  // in the letterbox bar
}

TEST(HitTest, HigherCanvasOrderIsOnTop) {
  UiFixture f;
  ObjectRef front = f.scene.CreateObject("Front");
  front->AddComponent<Canvas>().SetSortingOrder(10);
  f.ImageElement("curtain", {0, 0}, {540, 960}, front);
  f.ImageElement("hud", {0, 0}, {540, 960});  // later in the scene, but on the lower canvas
  // Hits from both canvases come back in one list, ordered by canvas before place in the scene.
  EXPECT_EQ(Names(f.ui.RaycastAll({10, 10})), (std::vector<std::string>{"curtain", "hud"}));
}

TEST(HitTest, FollowsElementsEnabledDisabledDestroyedAndReparented) {
  using Order = std::vector<std::string>;
  UiFixture f;
  ObjectRef a = f.ImageElement("a", {0, 0}, {100, 100});
  ObjectRef b = f.ImageElement("b", {0, 0}, {100, 100});
  ObjectRef c = f.ImageElement("c", {0, 0}, {100, 100});
  // Runs a new hit test on each call, at a point inside all three squares. They cover each other
  // fully, so only their order in the scene decides the result.
  auto names = [&] { return Names(f.ui.RaycastAll({50, 50})); };
  EXPECT_EQ(names(), (Order{"c", "b", "a"}));
  b->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(names(), (Order{"c", "a"}));
  b->GetComponent<Image>()->SetEnabled(true);
  a->SetActive(false);
  EXPECT_EQ(names(), (Order{"c", "b"}));
  a->SetActive(true);
  // An element shown again takes its old place in the order and is not put on top as if new.
  EXPECT_EQ(names(), (Order{"c", "b", "a"}));
  // A child comes after its parent and before the parent's later siblings.
  c->SetParent(a, false);
  EXPECT_EQ(names(), (Order{"b", "c", "a"}));
  b->AddComponent<Text>();  // two graphics on one object are one hit
  EXPECT_EQ(names(), (Order{"b", "c", "a"}));
  f.scene.Destroy(a);  // c goes with it
  EXPECT_EQ(names(), (Order{"b"}));
  ObjectRef box = f.Element("box", {0, 0}, {100, 100});
  // The box is hidden before its child is made, so the child must stay out of the hits until the
  // box is shown. It then comes before b, since the box was made later.
  box->SetActive(false);
  f.ImageElement("inner", {0, 0}, {100, 100}, box);
  EXPECT_EQ(names(), (Order{"b"}));
  box->SetActive(true);
  EXPECT_EQ(names(), (Order{"inner", "b"}));
  f.Frame();
  // A hit test made after the elements takes them in.
  UiSystem late(f.scene);
  EXPECT_EQ(Names(late.RaycastAll({50, 50})), (Order{"inner", "b"}));
}

// The hit test keeps each element's rectangle between frames; every change that moves an
// element, or decides whether it is hit, shows in the next hit test.
TEST(HitTest, KeptRectanglesFollowEveryChangeToTheLayout) {
  // Each change must take the button away from (170, 170), by moving it, shrinking it or making it
  // no target, because the loop below expects an empty result there.
  struct Change {
    const char* what;
    std::function<void(UiFixture&, ObjectRef panel, ObjectRef button)> apply;
  };
  const Change changes[] = {
      {"moved",
       [](UiFixture&, ObjectRef, ObjectRef b) {
         b->GetComponent<RectTransform>()->SetAnchoredPosition({300, 300});
       }},
      {"resized",
       [](UiFixture&, ObjectRef, ObjectRef b) {
         b->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
       }},
      {"its parent moved",
       [](UiFixture&, ObjectRef p, ObjectRef) {
         p->GetComponent<RectTransform>()->SetAnchoredPosition({300, 300});
       }},
      {"its parent scaled",
       [](UiFixture&, ObjectRef p, ObjectRef) {
         p->SetLocalScale({0.1f, 0.1f, 1});
       }},
      {"scaled",
       [](UiFixture&, ObjectRef, ObjectRef b) {
         b->SetLocalScale({0.1f, 0.1f, 1});
       }},
      {"moved out of its parent",
       [](UiFixture& f, ObjectRef, ObjectRef b) {
         b->SetParent(f.Element("far", {300, 300}, {100, 100}), false);
       }},
      {"its parent gained a canvas",
       [](UiFixture&, ObjectRef p, ObjectRef) {
         p->AddComponent<Canvas>();  // the button is now laid out on the whole view
       }},
      {"the view shrank",
       [](UiFixture& f, ObjectRef, ObjectRef) { f.screen.SetViewSize(270, 480); }},
      {"no raycast target", [](UiFixture&, ObjectRef,
                               ObjectRef b) { b->GetComponent<Image>()->SetRaycastTarget(false); }},
      {"hidden", [](UiFixture&, ObjectRef, ObjectRef b) { b->SetActive(false); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    UiFixture f;
    // The button covers 150..190 both ways inside a panel at 100.
    ObjectRef panel = f.Element("panel", {100, 100}, {200, 200});
    ObjectRef button = f.ImageElement("button", {50, 50}, {40, 40}, panel);
    // This hit test has to come before the change. It fills the kept rectangles, and without it
    // the later one would have nothing stale to get wrong.
    ASSERT_EQ(Names(f.ui.RaycastAll({170, 170})), (std::vector<std::string>{"button"}));
    ObjectRef world = f.scene.CreateObject("world");
    // A pulsing picture without a raycast target: its layout moves no target.
    ObjectRef mark = f.Element("mark", {0, 0}, {10, 10}, panel);
    // The stamp stands for the state of the hit test: equal stamps mean no target has changed, so
    // it must hold still for harmless changes and move for the others.
    const uint64_t stamp = f.ui.HitTestStamp();
    world->SetPosition({5, 5, 0});  // positions and turns change nothing
    world->SetEulerAngles({0, 0, 30});
    // The panel is an interface element, yet setting its plain position moves no target either.
    // The cases above move elements by their anchored position.
    panel->SetPosition({1, 2, 0});
    mark->SetLocalScale({1.2f, 1.2f, 1});
    EXPECT_EQ(f.ui.HitTestStamp(), stamp);
    // A harmless pulse comes right before the real change, with no reading in between, so that the
    // first cannot hide the second.
    mark->SetLocalScale({1.1f, 1.1f, 1});
    change.apply(f, panel, button);
    EXPECT_NE(f.ui.HitTestStamp(), stamp);
    EXPECT_TRUE(f.ui.RaycastAll({170, 170}).empty());
  }
  UiFixture f;
  ObjectRef button = f.ImageElement("button", {0, 0}, {40, 40});
  ASSERT_EQ(f.ui.RaycastAll({20, 20}).at(0).tag, "Untagged");
  // The tag changes after a hit test has already returned the old one, so the next must not repeat
  // a kept copy.
  button->SetTag("UITapable");
  EXPECT_EQ(f.ui.RaycastAll({20, 20}).at(0).tag, "UITapable");
}

TEST(HitTest, APulsingMarkThatComesToHoldATargetMovesTheStampAgain) {
  // Each way a shown target can come to lie below a mark whose pulse once moved none.
  const struct {
    const char* what;
    bool startHidden;
    void (*apply)(ObjectRef mark, ObjectRef button);
  } kCases[] = {
      {"moved under it", false,
       [](ObjectRef mark, ObjectRef button) { button->SetParent(mark, false); }},
      {"shown under it", true, [](ObjectRef, ObjectRef button) { button->SetActive(true); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    UiFixture f;
    ObjectRef mark = f.Element("mark", {0, 0}, {300, 300});
    ObjectRef button =
        f.ImageElement("button", {50, 50}, {40, 40}, c.startHidden ? mark : ObjectRef());
    if (c.startHidden) button->SetActive(false);
    const uint64_t before = f.ui.HitTestStamp();
    mark->SetLocalScale({1.2f, 1.2f, 1});
    // This first pulse must leave the stamp alone, or the case would not start from a mark known
    // to move no target.
    ASSERT_EQ(f.ui.HitTestStamp(), before);
    c.apply(mark, button);
    // Read again after the button has arrived, so that a difference below can come only from the
    // second pulse.
    const uint64_t changed = f.ui.HitTestStamp();
    mark->SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_NE(f.ui.HitTestStamp(), changed);
    // At full size the button starts at 50, so (45, 45) reaches it only if the hit test has taken
    // in the mark's new scale.
    EXPECT_EQ(Names(f.ui.RaycastAll({45, 45})), (std::vector<std::string>{"button"}));
  }
}

// A handler in the shape the game's buttons use: count, then wait.
struct Counter {
  int calls = 0;
  // The lambda holds a pointer to this counter, so the counter must be alive at each click.
  // Nothing captured is read after the wait, so a handler that resumes late does not touch it.
  std::function<Task<>()> Handler(int waitMs) {
    return [this, waitMs]() -> Task<> {
      ++calls;
      co_await Delay(waitMs);
    };
  }
};

TEST(Button, ClicksWhileTheHandlerRunsAreDroppedNotQueued) {
  UiFixture f;
  Button& button = f.ButtonElement("skip", {100, 100}, {100, 100});
  Counter counter;
  button.SubscribeClick(counter.Handler(5000));
  f.Tap({150, 150});
  EXPECT_EQ(counter.calls, 1);             // handled at once
  // Sixty frames make a second, so the five-second wait takes 300. The second tap comes at frame
  // 60, well within it, and the 250 frames that follow bring the total to 310.
  for (int i = 0; i < 60; ++i) f.Frame();  // one second later
  f.Tap({150, 150});
  EXPECT_EQ(counter.calls, 1);
  for (int i = 0; i < 250; ++i) f.Frame();  // past the 5 seconds
  EXPECT_EQ(counter.calls, 1);              // the dropped click did not wait in a queue
  f.Tap({150, 150});
  EXPECT_EQ(counter.calls, 2);
}

TEST(Button, ButtonsDoNotBlockEachOther) {
  UiFixture f;
  Button& skip = f.ButtonElement("skip", {0, 0}, {100, 100});
  Button& hint = f.ButtonElement("hint", {200, 0}, {100, 100});
  Counter skips, hints;
  skip.SubscribeClick(skips.Handler(5000));
  hint.SubscribeClick(hints.Handler(5000));
  f.Tap({50, 50});
  // Neither handler has finished when the second button is tapped, so a busy state shared between
  // buttons would lose the second click.
  f.Frame();
  f.Tap({250, 50});
  EXPECT_EQ(skips.calls, 1);
  EXPECT_EQ(hints.calls, 1);
}

TEST(Button, HandlerWithoutAWaitTakesTheNextClickAtOnce) {
  UiFixture f;
  Button& ok = f.ButtonElement("ok", {0, 0}, {100, 100});
  Counter counter;
  // No frame runs between the two taps, so a wait of zero must end at once and leave the button
  // free again.
  ok.SubscribeClick(counter.Handler(0));
  f.Tap({50, 50});
  f.Tap({50, 50});
  EXPECT_EQ(counter.calls, 2);
}

TEST(Button, PressAndReleaseMustBothLandOnIt) {
  struct Case {
    const char* what;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"tap on it", {50, 50}, {60, 60}, 1},
      {"slid off before release", {50, 50}, {300, 300}, 0},
      {"slid on from elsewhere", {300, 300}, {50, 50}, 0},
      {"tap on its child label", {20, 20}, {20, 20}, 1},
  };
  for (const auto& c : cases) {
    UiFixture f;
    Button& b = f.ButtonElement("b", {0, 0}, {100, 100});
    ObjectRef label = f.ImageElement("label", {10, 10}, {30, 30}, b.ObjectHandle());
    (void)label;
    Counter counter;
    b.SubscribeClick(counter.Handler(0));
    // Press and release are sent apart, as the cases need different points for the two.
    f.ui.PointerDown(c.down);
    f.ui.PointerUp(c.up);
    EXPECT_EQ(counter.calls, c.clicks) << c.what;
  }
}

TEST(Button, CoveredDisabledOrHiddenButtonsIgnoreTaps) {
  struct Case {
    const char* what;
    std::function<void(UiFixture&, Button&)> change;
  } cases[] = {
      {"an image in front",
       [](UiFixture& f, Button&) {
         f.ImageElement("cover", {0, 0}, {540, 960});
       }},
      {"component disabled", [](UiFixture&, Button& b) { b.SetEnabled(false); }},
      {"not interactable", [](UiFixture&, Button& b) { b.SetInteractable(false); }},
      {"object hidden", [](UiFixture&, Button& b) { b.Object().SetActive(false); }},
  };
  for (const auto& c : cases) {
    UiFixture f;
    Button& b = f.ButtonElement("b", {0, 0}, {100, 100});
    Counter counter;
    b.SubscribeClick(counter.Handler(0));
    // The change comes after the subscription, so the count stays at zero because of the button's
    // state and not for want of a handler.
    c.change(f, b);
    f.Tap({50, 50});
    EXPECT_EQ(counter.calls, 0) << c.what;
  }
}

TEST(Button, SubscriptionsEndWithTheirOwnerAndCopiesStartEmpty) {
  UiFixture f;
  Button& b = f.ButtonElement("b", {0, 0}, {100, 100});
  ObjectRef view = f.scene.CreateObject("view");
  Counter counter;
  // The subscription is tied to the view's token, not to the button. Destroying the view ends it
  // while the button stays in place and can still be tapped.
  b.SubscribeClick(counter.Handler(0), view->GetDestroyToken());
  f.scene.Destroy(view);
  f.Tap({50, 50});
  EXPECT_EQ(counter.calls, 0);
  // Gives the button a live subscription before it is copied, so the zero below shows that the
  // copy did not take it over.
  b.SubscribeClick(counter.Handler(0));
  ObjectRef copy = f.scene.Instantiate(b.ObjectHandle(), f.canvas);
  EXPECT_EQ(copy->GetComponent<Button>()->Clicks().SubscriberCount(), 0u);
}

TEST(Button, DestroyingTheButtonInsideItsHandlerIsSafe) {
  UiFixture f;
  Button& b = f.ButtonElement("b", {0, 0}, {100, 100});
  int after = 0;
  ObjectRef self = b.ObjectHandle();
  Scene* scene = &f.scene;
  b.SubscribeClick([scene, self, &after]() -> Task<> {
    scene->Destroy(self);
    // The line after this wait reads a capture, and captures live in the handler object, not in
    // the coroutine's frame. The handler must therefore be kept until its task ends, even though
    // its button is gone.
    co_await NextFrame();
    ++after;
  });
  f.Tap({50, 50});
  f.Frame();
  f.Frame();
  EXPECT_EQ(after, 1);  // the handler outlives its button
  f.Tap({50, 50});      // nothing left to hit
}

TEST(Slider, ValueRangeAndNotifications) {
  UiFixture f;
  ObjectRef o = f.Element("slider", {0, 0}, {200, 40});
  auto& s = o->AddComponent<Slider>();
  std::vector<float> seen;
  // This handler never waits, so none of the changes is dropped and the list shows exactly which
  // calls notified.
  s.SubscribeValueChanged([&seen](float v) -> Task<> {
    seen.push_back(v);
    co_return;
  });
  s.SetMaxValue(12);
  // Raising the minimum counts as a change of value, which is why the list starts with 1.
  s.SetMinValue(1);  // the value 0 is pulled up into the range
  s.SetValue(1);     // no change: no notification
  s.SetValue(7.8f);
  s.SetValue(50);  // clamped
  EXPECT_EQ(seen, (std::vector<float>{1, 7.8f, 12}));
  s.SetWholeNumbers(true);
  s.SetValue(3.4f);
  EXPECT_FLOAT_EQ(s.Value(), 3);
  // The value becomes 5 but the last one seen stays 3, the rounded 3.4.
  s.SetValueWithoutNotify(5);
  EXPECT_EQ(seen.back(), 3);
}

TEST(Slider, DraggingSetsTheValueAndBusyHandlersDropChanges) {
  UiFixture f;
  ObjectRef o = f.Element("slider", {0, 0}, {240, 40});  // handle 40 wide: travel 20..220
  auto& s = o->AddComponent<Slider>();
  s.SetMaxValue(10);
  std::vector<float> seen;
  s.SubscribeValueChanged([&seen](float v) -> Task<> {
    // No frame is run in this test, so the handler stays in its wait to the end and only the first
    // value is recorded.
    seen.push_back(v);
    co_await Delay(1000);
  });
  // The handle's centre can travel 200, from 20 to 220. A press at 120 is (120 - 20) / 200, or
  // half way, which gives 5 of 10.
  f.ui.PointerDown({120, 20});
  EXPECT_FLOAT_EQ(s.Value(), 5);
  // The slider's own value still follows the pointer. Only the notification is lost.
  f.ui.PointerMove({220, 20});  // arrives while the handler waits: dropped by the stream
  EXPECT_FLOAT_EQ(s.Value(), 10);
  f.ui.PointerUp({220, 20});
  f.ui.PointerMove({20, 20});  // released: no longer dragging
  EXPECT_FLOAT_EQ(s.Value(), 10);
  EXPECT_EQ(seen, (std::vector<float>{5}));
}

// Adds a camera ten units back from the plane of the sprites, so that points in the view can be
// turned into places in the world.
struct WorldButtons : UiFixture {
  WorldButtons() {
    ObjectRef cam = scene.CreateObject("cam");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  SpriteButton& SpriteButtonAt(const std::string& name, Vec3 at, int order = 0) {
    ObjectRef o = scene.CreateObject(name);
    o->SetPosition(at);
    // The sorting order belongs to the sprite's renderer, and the topmost test relies on it to
    // choose between buttons at one spot.
    o->AddComponent<SpriteRenderer>().SetSortingOrder(order);
    return o->AddComponent<SpriteButton>();
  }
};

TEST(SpriteButton, TappedThroughTheCamera) {
  WorldButtons f;
  SpriteButton& replay = f.SpriteButtonAt("Replay", {1, 2, 0});
  Counter counter;
  replay.SubscribeClick(counter.Handler(0));
  // World (1, 2) is view (270 + 96, 480 - 192).
  f.Tap({366, 288});
  EXPECT_EQ(counter.calls, 1);
  // The sprite reaches 48 pixels from its centre, so 60 misses. At a scale of 1.5 it reaches 72,
  // and the same tap hits.
  f.Tap({366 + 60, 288});  // beyond the 1-unit sprite
  EXPECT_EQ(counter.calls, 1);
  replay.Object().SetLocalScale({1.5f, 1.5f, 1});  // a pulsing button is hit where it is drawn
  f.Tap({366 + 60, 288});
  EXPECT_EQ(counter.calls, 2);
}

TEST(SpriteButton, TopmostWinsAndTheInterfaceComesFirst) {
  WorldButtons f;
  SpriteButton& back = f.SpriteButtonAt("back", {0, 0, 0}, 0);
  SpriteButton& front = f.SpriteButtonAt("front", {0, 0, 0}, 3);
  Counter backs, fronts;
  back.SubscribeClick(backs.Handler(0));
  front.SubscribeClick(fronts.Handler(0));
  f.Tap({270, 480});
  EXPECT_EQ(fronts.calls, 1);
  EXPECT_EQ(backs.calls, 0);
  // The panel fills the view and has no handler, yet it must stop the tap before any sprite button
  // is looked for.
  f.ImageElement("panel", {0, 0}, {540, 960});
  f.Tap({270, 480});
  EXPECT_EQ(fronts.calls, 1);
}

TEST(SpriteButton, AtEqualOrderAndDepthTheLaterInTheSceneWins) {
  WorldButtons f;
  SpriteButton& first = f.SpriteButtonAt("first", {0, 0, 0});
  SpriteButton& second = f.SpriteButtonAt("second", {0, 0, 0});
  EXPECT_EQ(f.ui.SpriteButtonAt({270, 480}), &second);
  // As a child, the first button now comes after its parent in the scene, which turns the result
  // round without any change of order or depth.
  first.Object().SetParent(second.ObjectHandle());
  EXPECT_EQ(f.ui.SpriteButtonAt({270, 480}), &first);
  first.SetEnabled(false);
  EXPECT_EQ(f.ui.SpriteButtonAt({270, 480}), &second);
  first.SetEnabled(true);
  // Both buttons are gone after this, so the search must give null and not one it remembers.
  f.scene.Destroy(second.ObjectHandle());  // the child goes with it
  EXPECT_EQ(f.ui.SpriteButtonAt({270, 480}), nullptr);
}

TEST(ScreenCentre, OfElementsAndSpriteButtonsByName) {
  WorldButtons f;
  f.ButtonElement("StartButton", {100, 200}, {100, 50});
  f.SpriteButtonAt("Next", {-1, -1, 0});
  std::string error;
  auto c = f.ui.ScreenCentreOf("StartButton", &error);
  ASSERT_TRUE(c) << error;
  // The corner plus half the size: 100 + 50 across and 200 + 25 down.
  EXPECT_FLOAT_EQ(c->x, 150);
  EXPECT_FLOAT_EQ(c->y, 225);
  c = f.ui.ScreenCentreOf("Next", &error);
  ASSERT_TRUE(c) << error;
  // World (-1, -1) is one unit left and one down, so 96 is taken from x and added to y.
  EXPECT_FLOAT_EQ(c->x, 270 - 96);
  EXPECT_FLOAT_EQ(c->y, 480 + 96);
  EXPECT_TRUE(f.ui.ScreenCentreOf("Canvas/StartButton"));

  EXPECT_FALSE(f.ui.ScreenCentreOf("Missing", &error));
  EXPECT_NE(error.find("'Missing'"), std::string::npos);
  // Hiding must make the lookup fail both by bare name and by path, and the message must say the
  // element is hidden and not that it is missing.
  f.scene.Find("Canvas/StartButton")->SetActive(false);
  EXPECT_FALSE(f.ui.ScreenCentreOf("StartButton", &error));
  EXPECT_FALSE(f.ui.ScreenCentreOf("Canvas/StartButton", &error));
  EXPECT_NE(error.find("hidden"), std::string::npos);
}

}  // namespace
}  // namespace rw
