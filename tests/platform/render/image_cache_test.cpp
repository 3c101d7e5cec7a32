#include "platform/render/image_cache.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/frame/frame_loop.hpp"
#include "platform/log/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

// An assets folder with a two-colour palette and one SVG: the left half rope, the right sky.
struct SvgArt : ::testing::Test {
  SvgArt() {
    std::ofstream(dir / "palette.json")
        << R"({"colours": [{"name": "rope", "hex": "#ff0000"}, {"name": "sky", "hex": "#0000ff"}]})";
    Write("halves.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"
        viewBox="0 0 100 100" preserveAspectRatio="none">
        <rect x="0" y="0" width="50" height="100" fill="var(--rope)"/>
        <rect x="50" y="0" width="50" height="100" style="fill:var(--sky)"/></svg>)svg");
  }
  void Write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
  test::TempDir dir;
  log::Capture capture;
  ImageCache images{dir.Path()};
};

TEST_F(SvgArt, IsDrawnAtTheShownSizeWithThePaletteColours) {
  BitmapPtr wide = images.GetSized("halves.svg", 200, 50);
  ASSERT_TRUE(wide) << ::testing::PrintToString(capture.Errors());
  // The longer side is rounded up to its step; the shorter keeps the shape.
  EXPECT_EQ(wide->width, ImageCache::SizeStep(200));
  EXPECT_EQ(wide->height, std::lround(ImageCache::SizeStep(200) / 4.0));
  const uint8_t* left = wide->Pixel(wide->width / 4, wide->height / 2);
  const uint8_t* right = wide->Pixel(wide->width * 3 / 4, wide->height / 2);
  EXPECT_THAT(std::vector<int>(left, left + 4), ::testing::ElementsAre(255, 0, 0, 255));
  EXPECT_THAT(std::vector<int>(right, right + 4), ::testing::ElementsAre(0, 0, 255, 255));
  // Its own size when no size is asked for.
  BitmapPtr own = images.Get("halves.svg");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->width, 10);
}

TEST_F(SvgArt, NearbyAndSomewhatSmallerSizesShareAPictureAndOldSizesAreForgotten) {
  BitmapPtr first = images.GetSized("halves.svg", 100, 100);
  EXPECT_EQ(images.GetSized("halves.svg", 99.5f, 99.5f), first);
  // Somewhat smaller sizes of the same shape are served by the picture drawn already.
  EXPECT_EQ(images.GetSized("halves.svg", 85, 85), first);
  EXPECT_NE(images.GetSized("halves.svg", 75, 75), first);
  EXPECT_NE(images.GetSized("halves.svg", 100, 50), first) << "another shape";
  // A growing sprite asks for many sizes; only the latest few are kept.
  for (int i = 1; i <= static_cast<int>(ImageCache::kSizesPerImage); ++i)
    images.GetSized("halves.svg", 100.0f * std::pow(1.3f, static_cast<float>(i)),
                    100.0f * std::pow(1.3f, static_cast<float>(i)));
  EXPECT_NE(images.GetSized("halves.svg", 100, 100), first);
  EXPECT_TRUE(capture.Errors().empty());
}

// A picture drawn ahead on another thread is the one the frame would have drawn, counted as
// drawn ahead; a size already served, a picture not yet asked for and a broken file draw
// nothing ahead and change nothing.
TEST_F(SvgArt, APictureDrawnAheadIsTheOneDrawnWhenShown) {
  ImageCache plain{dir.Path()};
  const BitmapPtr expected = plain.GetSized("halves.svg", 120, 60);
  ASSERT_TRUE(expected);
  images.DrawAhead("halves.svg", 120, 60);
  images.DrawAhead("halves.svg", 120, 60);  // once is enough
  images.DrawAhead("halves.svg", 118, 59);  // the same drawn size
  images.WaitForDrawingsAhead();
  const BitmapPtr ahead = images.GetSized("halves.svg", 120, 60);
  ASSERT_TRUE(ahead);
  EXPECT_EQ(ahead->width, expected->width);
  EXPECT_EQ(ahead->height, expected->height);
  EXPECT_TRUE(ahead->rgba == expected->rgba);
  EXPECT_EQ(images.ArtDrawn(), 0u) << "drawn in the frame after all";
  images.DrawAhead("halves.svg", 110, 55);  // served by the one drawn: nothing to do
  EXPECT_EQ(images.GetSized("halves.svg", 110, 55), ahead);
  images.DrawAhead("missing.svg", 10, 10);
  EXPECT_EQ(images.GetSized("missing.svg", 10, 10), nullptr);
  EXPECT_EQ(capture.Errors().size(), 1u) << "one line for the missing file";
  EXPECT_EQ(images.ArtDrawn(), 0u);
}

// A drawing ahead that has finished is taken over between frames, once, and is what the frame
// then finds; a picture asked larger than the frame before has its next size step drawn
// ahead, one that holds still has none.
TEST_F(SvgArt, FinishedDrawingsAheadAreTakenOverAndGrowthIsDrawnAhead) {
  ImageCache plain{dir.Path()};
  const BitmapPtr expected = plain.GetSized("halves.svg", 120, 60);
  ASSERT_TRUE(expected);
  images.DrawAhead("halves.svg", 120, 60);
  std::vector<BitmapPtr> taken;
  for (int i = 0; i < 500 && taken.empty(); ++i) {
    images.CollectDrawnAhead(taken, 1);
    if (taken.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(taken[0]->rgba == expected->rgba);
  std::vector<BitmapPtr> again;
  images.CollectDrawnAhead(again, 1);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(images.GetSized("halves.svg", 120, 60), taken[0]);
  EXPECT_EQ(images.ArtDrawn(), 0u);

  ImageCache still{dir.Path()};
  for (ImageCache* cache : {&images, &still}) cache->SetDrawGrowthAhead(true);
  const BitmapPtr small = images.GetSized("halves.svg", 100, 100);
  still.GetSized("halves.svg", 100, 100);
  still.GetSized("halves.svg", 100, 100);
  images.GetSized("halves.svg", 101, 101);  // still served by the one drawn, but growing
  images.WaitForDrawingsAhead();
  const float next =
      static_cast<float>(ImageCache::SizeStep(static_cast<float>(small->width) + 0.5f));
  EXPECT_GT(next, static_cast<float>(small->width));
  // Just inside that step: a size a little above it would round up to the one beyond.
  images.GetSized("halves.svg", next - 1, next - 1);
  still.GetSized("halves.svg", next - 1, next - 1);
  EXPECT_EQ(images.ArtDrawn(), 1u) << "the next step was drawn ahead";
  EXPECT_EQ(still.ArtDrawn(), 2u);
  EXPECT_TRUE(capture.Errors().empty());
}

// A size asked to be drawn ahead again, for a screen still to come, is kept as if shown while
// other sizes come and go; the pixels kept per picture are bounded too.
TEST_F(SvgArt, ASizeAskedAheadAgainOutlivesOtherSizesWithinThePixelBound) {
  const BitmapPtr first = images.GetSized("halves.svg", 20, 20);
  ASSERT_TRUE(first);
  float side = 20;
  for (size_t i = 1; i < ImageCache::kSizesPerImage; ++i) {
    side *= 1.3f;
    images.GetSized("halves.svg", side, side);
  }
  images.DrawAhead("halves.svg", 20, 20);  // served: nothing drawn, kept
  images.GetSized("halves.svg", side * 1.3f, side * 1.3f);
  EXPECT_EQ(images.GetSized("halves.svg", 20, 20), first);
  EXPECT_EQ(images.ArtDrawn(), ImageCache::kSizesPerImage + 1);
  // Two pictures at the largest side hold about as many pixels as may be kept: the large one
  // before them is given up for them.
  const float largest = ImageCache::kMaxSide;
  const BitmapPtr square = images.GetSized("halves.svg", largest, largest);
  images.GetSized("halves.svg", largest, largest * 0.8f);
  const uint64_t drawn = images.ArtDrawn();
  EXPECT_EQ(images.GetSized("halves.svg", largest, largest), square);
  images.GetSized("halves.svg", side * 1.3f, side * 1.3f);
  EXPECT_EQ(images.ArtDrawn(), drawn + 1);
  EXPECT_TRUE(capture.Errors().empty());
}

// A scene whose camera, off the origin, shows an inactive sprite of the test art.
struct ArtScene {
  explicit ArtScene(const std::filesystem::path& assets) : images(assets) {
    scene.SetSystem(&screen);
    scene.SetSystem(&render);
    loop.AddSystem(render);
    ObjectRef eye = scene.CreateObject("Camera");
    eye->SetPosition({0.5f, 0.25f, -10});
    eye->AddComponent<Camera>().SetOrthographicSize(4);
    panel = scene.CreateObject("Panel");
    ObjectRef board = scene.CreateObject("Board");
    board->SetParent(panel, false);
    board->SetPosition({-1, 0.5f, 0});
    auto& sprite = board->AddComponent<SpriteRenderer>();
    sprite.SetSprite(Sprite::Image("halves.svg"));
    sprite.SetSize({3, 1.5f});
    panel->SetActive(false);
  }
  void Show() {
    panel->SetActive(true);
    loop.Step(1.0f / 60);
  }
  Scene scene;
  FrameLoop loop{scene};
  Screen screen;
  ImageCache images;
  SoftwareRenderer backend;
  RenderSystem render{scene, backend, &images};
  ObjectRef panel;
};

// The art of sprites not shown yet, drawn ahead as a camera at that place and size will show
// them, is what the frame that first shows them would draw: that frame draws none itself.
TEST_F(SvgArt, ASpriteDrawnAheadFindsItsArtWhenFirstShown) {
  ArtScene plain(dir.Path()), ahead(dir.Path());
  ahead.render.DrawArtAhead(*ahead.panel, {0.5f, 0.25f}, 4);
  ahead.images.WaitForDrawingsAhead();
  plain.Show();
  ahead.Show();
  EXPECT_EQ(plain.images.ArtDrawn(), 1u);
  EXPECT_EQ(ahead.images.ArtDrawn(), 0u);
  EXPECT_TRUE(ahead.backend.Frame().rgba == plain.backend.Frame().rgba);
}

TEST_F(SvgArt, ASizeStepIsAtMostAboutFivePercentAndCapped) {
  for (float px : {1.0f, 7.3f, 40.0f, 96.0f, 333.3f, 1000.0f}) {
    EXPECT_GE(static_cast<float>(ImageCache::SizeStep(px)), px);
    EXPECT_LE(static_cast<float>(ImageCache::SizeStep(px)), px * 1.05f + 1);
  }
  EXPECT_EQ(ImageCache::SizeStep(0), 1);
  EXPECT_EQ(ImageCache::SizeStep(1e6f), ImageCache::kMaxSide);
}

TEST_F(SvgArt, AnUnknownColourOrAMissingFileIsOneErrorLineEach) {
  Write("stray.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">
        <rect width="4" height="4" fill="var(--gold)"/></svg>)svg");
  EXPECT_FALSE(images.GetSized("stray.svg", 10, 10));
  EXPECT_FALSE(images.GetSized("stray.svg", 20, 20));
  EXPECT_FALSE(images.GetSized("missing.svg", 10, 10));
  EXPECT_THAT(
      capture.Errors(),
      ::testing::ElementsAre("render: cannot load the image 'stray.svg' (" +
                                 (dir / "stray.svg").string() + "): no palette colour named 'gold'",
                             "render: cannot load the image 'missing.svg' (" +
                                 (dir / "missing.svg").string() + "): cannot be read"));
}

TEST(SvgRootSize, ReplacesTheRootsOwnSizeOnly) {
  EXPECT_EQ(
      ImageCache::WithRootSize(
          R"svg(<?xml version="1.0"?><svg width='10' viewBox="0 0 5 5" height="20"><rect width="5"/></svg>)svg",
          30, 40),
      R"svg(<?xml version="1.0"?><svg viewBox="0 0 5 5" width="30" height="40" preserveAspectRatio="xMidYMid meet"><rect width="5"/></svg>)svg");
}

TEST_F(SvgArt, KeepsItsAspectInAnotherShapeUnlessItSaysNone) {
  Write("dot.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"
        viewBox="0 0 10 10"><rect width="10" height="10" fill="var(--rope)"/></svg>)svg");
  BitmapPtr dot = images.GetSized("dot.svg", 300, 60);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->Pixel(5, 30)[3], 0) << "a square drawing stays square, centred";
  EXPECT_EQ(dot->Pixel(dot->width / 2, 30)[3], 255);
  // halves.svg says preserveAspectRatio="none": it fills any shape.
  BitmapPtr halves = images.GetSized("halves.svg", 300, 60);
  ASSERT_TRUE(halves);
  EXPECT_EQ(halves->Pixel(5, 30)[3], 255);
}

}  // namespace
}  // namespace rw
