#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/log.hpp"
#include "platform/render/geometry.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/png_io.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/tween/tween.hpp"
#include "render_fixture.hpp"

namespace rw {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::RenderFixture;

SpriteRenderer& AddSprite(Scene& scene, const char* name, Vec3 at, Sprite sprite, ColorRgba color,
                          Vec2 size, int order = 0) {
  ObjectRef o = scene.CreateObject(name);
  o->SetPosition(at);
  auto& s = o->AddComponent<SpriteRenderer>();
  s.SetSprite(std::move(sprite));
  s.SetColor(color);
  s.SetSize(size);
  s.SetSortingOrder(order);
  return s;
}

TEST(SoftwareRenderer, ShapesFillTheirOutlineOnly) {
  RenderFixture f;
  Sprite star = Sprite::Shape(SpriteShape::Star);
  star.sides = 5;
  star.innerRadius = 0.4f;
  AddSprite(f.scene, "circle", {-1.5f, 2}, Sprite::Shape(SpriteShape::Circle), {1, 0, 0, 1},
            {2, 2});
  AddSprite(f.scene, "box", {1.5f, 2}, Sprite::Shape(SpriteShape::RoundedBox), {0, 1, 0, 1},
            {2, 2});
  AddSprite(f.scene, "star", {0, -2}, star, {0, 0, 1, 1}, {2, 2});
  f.Frame();
  // Circle: centre filled, the square's corner (outside the circle) left alone.
  EXPECT_EQ(f.PixelAtWorld({-1.5f, 2}), kRed);
  EXPECT_EQ(f.PixelAtWorld({-1.5f + 0.9f, 2 + 0.9f}), kBlack);
  EXPECT_EQ(f.PixelAtWorld({-1.5f + 0.95f, 2}), kRed);
  // Rounded box: straight edges reach the square's sides, the corners are cut.
  EXPECT_EQ(f.PixelAtWorld({1.5f + 0.95f, 2}), kGreen);
  EXPECT_EQ(f.PixelAtWorld({1.5f + 0.98f, 2 + 0.98f}), kBlack);
  // Star: the top point is filled; the valley between two points (36 degrees off the
  // top, beyond the inner radius) is not.
  EXPECT_EQ(f.PixelAtWorld({0, -2 + 0.9f}), kBlue);
  const float valley = 0.7f;
  EXPECT_EQ(f.PixelAtWorld({std::sin(0.628f) * valley, -2 + std::cos(0.628f) * valley}), kBlack);
}

TEST(SoftwareRenderer, EdgesAreSoftNotJagged) {
  RenderFixture f;
  AddSprite(f.scene, "circle", {0, 0}, Sprite::Shape(SpriteShape::Circle), {1, 1, 1, 1}, {2, 2});
  f.Frame();
  // Walking out across the rim there is at least one pixel between full and none.
  int partial = 0;
  for (int x = 270 + 90; x < 270 + 102; ++x) {
    const int v = f.Pixel(x, 480)[0];
    if (v > 10 && v < 245) ++partial;
  }
  EXPECT_GE(partial, 1);
}

TEST(SoftwareRenderer, PolylineWidthColourAndCorners) {
  RenderFixture f;
  auto& line = f.scene.CreateObject("rope")->AddComponent<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(0, {-2, 0, 0});
  line.SetPosition(1, {2, 0, 0});
  line.SetPosition(2, {2, 3, 0});
  line.SetStartWidth(0.2f);  // about 19 pixels
  line.SetEndWidth(0.2f);
  line.SetStartColor({1, 0, 0, 1});
  line.SetEndColor({0, 0, 1, 1});
  line.SetNumCornerVertices(8);
  f.Frame();
  // 0.1 of 7 units along: still almost the start colour.
  const std::array<int, 4> nearStart{251, 0, 4, 255};
  EXPECT_TRUE(RenderFixture::Near(f.PixelAtWorld({-1.9f, 0}), nearStart));
  EXPECT_TRUE(RenderFixture::Near(f.PixelAtWorld({-1.9f, 0.08f}), nearStart));  // inside the width
  // Halfway along the length the colour is halfway too.
  EXPECT_TRUE(RenderFixture::Near(f.PixelAtWorld({1.5f, 0}), {128, 0, 128, 255}, 4));
  EXPECT_EQ(f.PixelAtWorld({-1.9f, 0.15f}), kBlack);  // beyond it
  const auto far = f.PixelAtWorld({2, 2.9f});         // near the end: blue
  EXPECT_LT(far[0], 20);
  EXPECT_GT(far[2], 235);
  // The outer side of the bend is rounded: covered just outside the corner diagonal.
  EXPECT_NE(f.PixelAtWorld({2.06f, -0.06f}), kBlack);
  EXPECT_EQ(f.PixelAtWorld({2.095f, -0.095f}), kBlack);  // the square corner itself is cut
}

TEST(SoftwareRenderer, LocalSpaceLineFollowsItsObject) {
  RenderFixture f;
  ObjectRef o = f.scene.CreateObject("line");
  o->SetPosition({1, 1, 0});
  auto& line = o->AddComponent<LineRenderer>();
  line.SetUseWorldSpace(false);
  line.SetPositions({{0, 0, 0}, {1, 0, 0}});
  line.SetStartWidth(0.2f);
  line.SetEndWidth(0.2f);
  f.Frame();
  EXPECT_NE(f.PixelAtWorld({1.5f, 1}), kBlack);
  EXPECT_EQ(f.PixelAtWorld({0.5f, 0}), kBlack);
}

TEST(SoftwareRenderer, SortingOrderThenDepthThenSceneOrder) {
  RenderFixture f;
  // Created first but a higher order: drawn on top.
  AddSprite(f.scene, "top", {0, 0}, Sprite{}, {1, 0, 0, 1}, {1, 1}, 5);
  AddSprite(f.scene, "below", {0, 0}, Sprite{}, {0, 1, 0, 1}, {1, 1}, 0);
  // Same order: the nearer one (smaller z) on top, whatever the creation order.
  AddSprite(f.scene, "near", {2, 0, -1}, Sprite{}, {0, 0, 1, 1}, {1, 1});
  AddSprite(f.scene, "far", {2, 0, 1}, Sprite{}, {0, 1, 0, 1}, {1, 1});
  // Same order and depth: the later one on top.
  AddSprite(f.scene, "first", {-2, 0}, Sprite{}, {0, 1, 0, 1}, {1, 1});
  AddSprite(f.scene, "second", {-2, 0}, Sprite{}, {1, 0, 0, 1}, {1, 1});
  f.Frame();
  EXPECT_EQ(f.PixelAtWorld({0, 0}), kRed);
  EXPECT_EQ(f.PixelAtWorld({2, 0}), kBlue);
  EXPECT_EQ(f.PixelAtWorld({-2, 0}), kRed);
}

TEST(SoftwareRenderer, HiddenThingsAreNotDrawn) {
  RenderFixture f;
  AddSprite(f.scene, "inactive", {-1, 0}, Sprite{}, {1, 0, 0, 1}, {1, 1}).Object().SetActive(false);
  AddSprite(f.scene, "disabled", {1, 0}, Sprite{}, {1, 0, 0, 1}, {1, 1}).SetEnabled(false);
  ObjectRef parent = f.scene.CreateObject("parent");
  auto& child = AddSprite(f.scene, "child", {0, 2}, Sprite{}, {1, 0, 0, 1}, {1, 1});
  child.Object().SetParent(parent);
  parent->SetActive(false);
  f.Frame();
  EXPECT_EQ(f.PixelAtWorld({-1, 0}), kBlack);
  EXPECT_EQ(f.PixelAtWorld({1, 0}), kBlack);
  EXPECT_EQ(f.PixelAtWorld({0, 2}), kBlack);
}

TEST(SoftwareRenderer, NoCameraDrawsNoWorld) {
  RenderFixture f(false);
  AddSprite(f.scene, "s", {0, 0}, Sprite{}, {1, 0, 0, 1}, {20, 20});
  f.Frame();
  EXPECT_EQ(f.Pixel(270, 480), kBlack);
}

TEST(SoftwareRenderer, SpritesTurnAndScaleWithTheirObject) {
  RenderFixture f;
  auto& s = AddSprite(f.scene, "bar", {0, 0}, Sprite{}, {1, 1, 1, 1}, {2, 0.2f});
  s.Object().SetEulerAngles({0, 0, 90});
  s.Object().SetLocalScale({1.5f, 1, 1});
  f.Frame();
  EXPECT_NE(f.PixelAtWorld({0, 1.4f}), kBlack);  // 2 x 1.5 units long, now upright
  EXPECT_EQ(f.PixelAtWorld({1.4f, 0}), kBlack);
  EXPECT_TRUE(s.Contains({0, 1.4f}));
  EXPECT_FALSE(s.Contains({1.4f, 0}));
}

TEST(SoftwareRenderer, ColourTweenDrivesASprite) {
  RenderFixture f;
  auto& s = AddSprite(f.scene, "s", {0, 0}, Sprite{}, {0, 0, 0, 1}, {1, 1});
  f.scene.Tweens().Color(s.ObjectHandle(), s, {1, 1, 1, 1}, 0.1f).SetEase(Ease::Linear);
  for (int i = 0; i < 10; ++i) f.Frame();
  EXPECT_EQ(s.GetColor(), (ColorRgba{1, 1, 1, 1}));
  EXPECT_EQ(f.PixelAtWorld({0, 0}), (std::array<int, 4>{255, 255, 255, 255}));
}

class ImageSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("rw_images_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "img");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ImageSprites, PngRoundTripAndDrawing) {
  Bitmap picture(2, 1);
  const uint8_t left[4] = {255, 0, 0, 255}, right[4] = {0, 0, 255, 128};
  std::copy(left, left + 4, picture.Pixel(0, 0));
  std::copy(right, right + 4, picture.Pixel(1, 0));
  std::string error;
  ASSERT_TRUE(SavePng(dir_ / "img" / "two.png", picture, error)) << error;
  auto loaded = LoadPng(dir_ / "img" / "two.png", error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->rgba, picture.rgba);

  RenderFixture f;
  f.images = ImageCache(dir_);
  AddSprite(f.scene, "pic", {0, 0}, Sprite::Image("img/two.png"), {1, 1, 1, 1}, {4, 2});
  f.Frame();
  EXPECT_EQ(f.PixelAtWorld({-1.8f, 0}), kRed);  // left half shows the left texel
  const auto blended = f.PixelAtWorld({1.8f, 0});
  EXPECT_NEAR(blended[2], 128, 3);  // half-transparent blue over black
}

TEST_F(ImageSprites, AMissingImageIsReportedOnceAndDrawsNothing) {
  log::Capture capture;
  RenderFixture f;
  f.images = ImageCache(dir_);
  AddSprite(f.scene, "pic", {0, 0}, Sprite::Image("img/none.png"), {1, 1, 1, 1}, {2, 2});
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.PixelAtWorld({0, 0}), kBlack);
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("img/none.png"), std::string::npos);
}

// Triangles that share edges cover every pixel of their union exactly once, whatever the
// slopes: a half-transparent mesh shows one blend everywhere, no seams and no doubles.
TEST(SoftwareRenderer, SharedEdgesDrawEachPixelOnce) {
  DrawList list;
  list.Reset(200, 200, {0, 0, 0, 1});
  DrawBatch& batch = list.BatchFor(nullptr);
  MeshBuilder mesh(batch);
  const ColorRgba half{1, 1, 1, 0.5f};
  // A 9x9 grid of points on pixel centres, jittered by whole pixels, over 20.5..180.5:
  // many edges run through pixel centres, where only one of the two sides may draw.
  constexpr int n = 9;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool inner = i > 0 && j > 0 && i < n - 1 && j < n - 1;
      const float jx = inner ? static_cast<float>((i * 7 + j * 3) % 5) - 2 : 0;
      const float jy = inner ? static_cast<float>((i * 3 + j * 5) % 5) - 2 : 0;
      mesh.Add(MakeVertex(
          {20.5f + static_cast<float>(i) * 20 + jx, 20.5f + static_cast<float>(j) * 20 + jy},
          half));
    }
  for (uint32_t j = 0; j + 1 < n; ++j)
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const uint32_t a = j * n + i;
      if ((i + j) % 2)
        mesh.Quad(a, a + 1, a + n + 1, a + n);
      else
        mesh.Quad(a + 1, a + n + 1, a + n, a);
    }
  SoftwareRenderer backend;
  backend.Draw(list);
  int wrong = 0;
  for (int y = 21; y <= 179; ++y)
    for (int x = 21; x <= 179; ++x)
      if (backend.Frame().Pixel(x, y)[0] != 128) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(backend.Frame().Pixel(10, 10)[0], 0);
  EXPECT_EQ(backend.Frame().Pixel(190, 100)[0], 0);
}

// The rope's round corners are filled exactly by the software raster and as triangle fans
// by the window; both give the same picture.
TEST(SoftwareRenderer, RoundJoinsMatchTheirTriangles) {
  const Vec2 zigzag[] = {{30, 40}, {170, 60}, {40, 120}, {160, 170}, {150, 30}};
  geometry::StrokeStyle style{14, 14, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, 50};
  DrawList joined;
  joined.Reset(200, 200, {0, 0, 0, 1});
  geometry::StrokePolyline(joined, zigzag, style);
  ASSERT_EQ(joined.JoinCount(), 3u);

  DrawList fans;
  fans.Reset(200, 200, {0, 0, 0, 1});
  for (const DrawBatch& batch : joined.Batches()) {
    std::vector<Vertex> vertices = batch.vertices;
    std::vector<uint32_t> indices = batch.indices;
    for (const RoundJoin& join : batch.joins) geometry::JoinTriangles(join, vertices, indices);
    fans.AddMesh(nullptr, vertices, indices);
  }
  EXPECT_EQ(fans.JoinCount(), 0u);
  SoftwareRenderer a, b;
  a.Draw(joined);
  b.Draw(fans);
  int far = 0, drawn = 0;
  for (size_t i = 0; i < a.Frame().rgba.size(); ++i) {
    if (std::abs(a.Frame().rgba[i] - b.Frame().rgba[i]) > 3) ++far;
    if (i % 4 == 0 && a.Frame().rgba[i] > 0) ++drawn;
  }
  EXPECT_EQ(far, 0);
  EXPECT_GT(drawn, 2000);
  // A coarse corner stays a fan in the list: its facets are what it looks like.
  DrawList coarse;
  coarse.Reset(200, 200, {0, 0, 0, 1});
  style.cornerVertices = 2;
  geometry::StrokePolyline(coarse, zigzag, style);
  EXPECT_EQ(coarse.JoinCount(), 0u);
}

// A run that draws on demand draws the frames a screenshot or a reader asks for, and only
// those: the picture then shows that frame's state, not a stale one.
TEST(RenderSystem, DrawOnDemandDrawsOnlyTheFramesThatAreRead) {
  log::Capture capture;
  RenderFixture f;
  f.render.SetDrawOnDemand(true);
  SpriteRenderer& sprite =
      AddSprite(f.scene, "box", {0, 0}, Sprite::Shape(SpriteShape::Box), {1, 0, 0, 1}, {1, 1});
  f.Frame();
  EXPECT_EQ(f.render.DrawnFrame(), 0u);

  const auto shot = std::filesystem::temp_directory_path() /
                    ("rw_on_demand_" + std::to_string(::getpid()) + ".png");
  f.render.ScheduleScreenshot(shot, 4);
  f.Frame();  // frame 2: nothing reads it
  EXPECT_EQ(f.render.DrawnFrame(), 0u);
  f.render.RequestDrawnFrame();
  f.Frame();  // frame 3: asked for once
  EXPECT_EQ(f.render.DrawnFrame(), 3u);
  EXPECT_EQ(f.PixelAtWorld({0, 0}), kRed);
  sprite.SetColor({0, 0, 1, 1});
  f.Frame();  // frame 4: the screenshot's
  EXPECT_EQ(f.render.DrawnFrame(), 4u);
  EXPECT_EQ(f.PixelAtWorld({0, 0}), kBlue);
  std::string error;
  auto saved = LoadPng(shot, error);
  ASSERT_TRUE(saved) << error;
  std::filesystem::remove(shot);
  EXPECT_EQ(f.render.SavedScreenshots(), 1);
  f.Frame();
  EXPECT_EQ(f.render.DrawnFrame(), 4u);

  f.render.RequestScreenshot(shot);  // between frames: the next frame is drawn and saved
  f.Frame();
  EXPECT_EQ(f.render.DrawnFrame(), 6u);
  EXPECT_EQ(f.render.SavedScreenshots(), 2);
  EXPECT_TRUE(capture.Errors().empty());
  std::filesystem::remove(shot);
}

TEST(SaveFrame, FailsClearlyWithoutAPicture) {
  std::string error;
  EXPECT_FALSE(SavePng("/tmp/never.png", Bitmap(), error));
  EXPECT_FALSE(error.empty());
  NullRenderer null;
  EXPECT_FALSE(null.SaveFrame("/tmp/never.png", error));
  EXPECT_NE(error.find("null renderer"), std::string::npos);
}

TEST(Text, WorldTextIsDrawnInItsColour) {
  RenderFixture f;
  if (!f.text.Available()) GTEST_SKIP() << "no font on this machine";
  ObjectRef o = f.scene.CreateObject("caption");
  auto& text = o->AddComponent<TextMesh>();
  text.SetText("MMMM");
  text.SetCharacterSize(1);
  text.SetColor({0, 1, 0, 1});
  f.Frame();
  int green = 0;
  for (int x = 170; x < 370; ++x)
    for (int y = 440; y < 520; ++y)
      if (f.Pixel(x, y) == kGreen) ++green;
  EXPECT_GT(green, 200);
  // Anchored on its upper-left corner, it lies right of and below the point.
  text.SetAnchor(TextAnchor::UpperLeft);
  f.Frame();
  int leftOfPoint = 0;
  for (int x = 100; x < 265; ++x)
    for (int y = 400; y < 560; ++y)
      if (f.Pixel(x, y)[1] > 128) ++leftOfPoint;
  EXPECT_EQ(leftOfPoint, 0);
}

// Text rendered ahead, a glyph at a time between frames, is the bitmap the frame that shows
// it finds, kept until then, and the same picture as one rendered at once.
TEST(Text, TextRenderedAheadIsTheOneShown) {
  RenderFixture f;
  if (!f.text.Available()) GTEST_SKIP() << "no font on this machine";
  TextRasterizer plain;
  const BitmapPtr expected = plain.Render("Ahead of time", 30).bitmap;
  ASSERT_TRUE(expected);
  f.text.RenderAhead("Ahead of time", 30);
  f.text.RenderAhead("Ahead of time", 30);  // once is enough
  std::vector<BitmapPtr> rendered;
  int calls = 0;
  while (rendered.empty() && calls < 1000) {
    f.text.WorkAhead(0, rendered);
    ++calls;
  }
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_GT(calls, 1) << "a glyph at a time";
  f.text.WorkAhead(0, rendered);
  EXPECT_EQ(rendered.size(), 1u);
  for (int i = 0; i < 300; ++i) f.text.EndFrame();  // longer than a text shown is kept
  const BitmapPtr shown = f.text.Render("Ahead of time", 30).bitmap;
  EXPECT_EQ(shown, rendered[0]);
  EXPECT_TRUE(shown->rgba == expected->rgba);
}

// Glyphs drawn ahead wait for every text rendered ahead, even one queued after them, and
// leave no bitmap behind.
TEST(Text, GlyphsDrawnAheadGiveWayToTextsAndLeaveNoBitmap) {
  if (!TextRasterizer().Available()) GTEST_SKIP() << "no font on this machine";
  // One piece of work a call: starting the fonts, opening the size, a glyph, the text.
  const auto callsUntilRendered = [](TextRasterizer& text) {
    std::vector<BitmapPtr> rendered;
    int calls = 0;
    while (rendered.empty() && calls < 1000) {
      text.WorkAhead(0, rendered);
      ++calls;
    }
    return calls;
  };
  TextRasterizer alone, behind;
  alone.RenderAhead("Soon", 30);
  behind.DrawGlyphsAhead("Some time: Soon abcdefghij", 30);
  behind.DrawGlyphsAhead("Some time: Soon abcdefghij", 30);  // once is enough
  behind.RenderAhead("Soon", 30);
  EXPECT_EQ(callsUntilRendered(behind), callsUntilRendered(alone));
  EXPECT_EQ(behind.AheadWaiting(), 1u);
  std::vector<BitmapPtr> rendered;
  for (int i = 0; i < 1000 && behind.AheadWaiting() > 0; ++i) behind.WorkAhead(0, rendered);
  EXPECT_EQ(behind.AheadWaiting(), 0u);
  EXPECT_TRUE(rendered.empty());
}

TEST(Text, WithoutAFontOneErrorLineAndNoText) {
  log::Capture capture;
  TextRasterizer text({"/nonexistent/font.ttf"});
  EXPECT_FALSE(text.Render("hello", 20).bitmap);
  EXPECT_FALSE(text.Render("again", 20).bitmap);
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("fonts-dejavu-core"), std::string::npos);
}

struct FakeShapes : DebugShapeSource {
  void CollectDebugShapes(DebugShapes& out) const override {
    out.outlines.push_back({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true, false, true});
    out.rays.push_back({{-2, 3}, {2, 3}, true, {0, 3}});
  }
};

TEST(DebugOverlay, DrawsOutlinesAndRaysOnlyWhenOn) {
  RenderFixture f;
  FakeShapes shapes;
  f.scene.SetSystem<DebugShapeSource>(&shapes);
  f.Frame();
  EXPECT_EQ(f.PixelAtWorld({1, 0}), kBlack);
  f.render.SetDebugOverlay(true);
  f.Frame();
  EXPECT_NE(f.PixelAtWorld({1, 0}), kBlack);      // the outline's right edge
  EXPECT_EQ(f.PixelAtWorld({0.5f, 0}), kBlack);   // outlines are not filled
  EXPECT_NE(f.PixelAtWorld({-1.5f, 3}), kBlack);  // the ray
}

TEST(LineRenderer, PointListEdges) {
  Scene scene;
  auto& line = scene.CreateObject("l")->AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {3, 4, 0});
  line.SetPosition(5, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line.GetPosition(1), (Vec3{3, 4, 0}));
  EXPECT_EQ(line.GetPosition(-1), Vec3{});
  line.SetPositionCount(4);
  EXPECT_EQ(line.GetPosition(3), Vec3{});
  EXPECT_EQ(line.GetPosition(1), (Vec3{3, 4, 0}));
  line.SetPositionCount(1);
  EXPECT_EQ(line.GetPositions().size(), 1u);
  line.SetPositionCount(-3);
  EXPECT_EQ(line.PositionCount(), 0);
}

TEST(Geometry, MirroredShapesStillFill) {
  // The interface maps the sprite square with y flipped; windings reverse but fills must not.
  DrawList list;
  list.Reset(100, 100, {0, 0, 0, 1});
  std::vector<Vec2> outline;
  geometry::ShapeOutline(Sprite::Shape(SpriteShape::Circle),
                         Affine2::FromTrs({50, 50}, 0, {40, -40}), outline);
  geometry::FillOutline(list, {50, 50}, outline, {1, 1, 1, 1});
  SoftwareRenderer r;
  r.Draw(list);
  EXPECT_EQ(r.Frame().Pixel(50, 50)[0], 255);
  EXPECT_EQ(r.Frame().Pixel(50, 32)[0], 255);
  EXPECT_EQ(r.Frame().Pixel(50, 25)[0], 0);
}

}  // namespace
}  // namespace rw
