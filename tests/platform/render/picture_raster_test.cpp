// Pictures in the software raster: upright ones are resampled once and copied, others are
// sampled per pixel, both in fixed point. Each must stay within a level or two of a plain
// float bilinear sample blended in floats, cover exactly the pixels its triangles would, and
// never show a stale picture when it is drawn somewhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/render/software_renderer.hpp"
#include "support/named_case.hpp"

namespace rw {
namespace {

constexpr int kView = 64;

// A picture with hard and soft edges, translucency and fully transparent texels.
BitmapPtr TestPicture(int w, int h) {
  auto b = std::make_shared<Bitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b->Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
      p[1] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
      p[2] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
      const bool hole = (x / 3 + y / 3) % 4 == 0;
      p[3] = hole ? 0 : static_cast<uint8_t>(x < w / 2 ? 255 : 96 + y * 3);
    }
  return b;
}

struct Placement {
  Vec2 centre;
  Vec2 size;       // view pixels
  float turn = 0;  // radians
  bool mirrored = false;
};

Vec2 Corner(const Placement& p, float sx, float sy) {
  const float c = std::cos(p.turn), s = std::sin(p.turn);
  const Vec2 local{sx * p.size.x / 2, sy * p.size.y / 2};
  return {p.centre.x + local.x * c - local.y * s, p.centre.y + local.x * s + local.y * c};
}

// The four corners as the sprite geometry makes them (top left, top right, bottom right,
// bottom left), with the tint.
std::vector<Vertex> Corners(const Placement& p, ColorRgba tint) {
  const float u0 = p.mirrored ? 1.0f : 0.0f, u1 = 1 - u0;
  return {MakeVertex(Corner(p, -1, -1), tint, {u0, 0}), MakeVertex(Corner(p, 1, -1), tint, {u1, 0}),
          MakeVertex(Corner(p, 1, 1), tint, {u1, 1}), MakeVertex(Corner(p, -1, 1), tint, {u0, 1})};
}

// As one quad of shared corners, or as two triangles that share no vertex.
DrawList ListOf(const BitmapPtr& picture, const Placement& p, ColorRgba tint, bool asQuad,
                ColorRgba clear = {0.1f, 0.2f, 0.3f, 1}) {
  DrawList list;
  list.Reset(kView, kView, clear);
  const std::vector<Vertex> v = Corners(p, tint);
  if (asQuad) {
    list.AddMesh(picture, v, {0, 1, 2, 0, 2, 3});
  } else {
    list.AddMesh(picture, {v[0], v[1], v[2]}, {0, 1, 2});
    list.AddMesh(picture, {v[0], v[2], v[3]}, {0, 1, 2});
  }
  return list;
}

// Float bilinear with clamped edges, blended "source over" onto the clear colour; -1 where a
// pixel centre lies too near the picture's outline to say whether it is inside.
std::vector<float> Reference(const Bitmap& tex, const Placement& p, ColorRgba tint,
                             ColorRgba clear) {
  std::vector<float> out(static_cast<size_t>(kView) * kView * 3, -1);
  const float c = std::cos(p.turn), s = std::sin(p.turn);
  for (int y = 0; y < kView; ++y)
    for (int x = 0; x < kView; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - p.centre.x;
      const float dy = static_cast<float>(y) + 0.5f - p.centre.y;
      // Into the picture's own frame: 0..1 across, 0..1 down.
      float u = (dx * c + dy * s) / p.size.x + 0.5f;
      const float v = (-dx * s + dy * c) / p.size.y + 0.5f;
      const float margin = 0.02f / std::min(p.size.x, p.size.y);
      if (std::abs(u) < margin || std::abs(u - 1) < margin || std::abs(v) < margin ||
          std::abs(v - 1) < margin)
        continue;
      float rgb[3] = {clear.r * 255, clear.g * 255, clear.b * 255};
      if (u > 0 && u < 1 && v > 0 && v < 1) {
        if (p.mirrored) u = 1 - u;
        const float tx = std::clamp(u * static_cast<float>(tex.width) - 0.5f, 0.0f,
                                    static_cast<float>(tex.width - 1));
        const float ty = std::clamp(v * static_cast<float>(tex.height) - 0.5f, 0.0f,
                                    static_cast<float>(tex.height - 1));
        const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
        const int x1 = std::min(x0 + 1, tex.width - 1), y1 = std::min(y0 + 1, tex.height - 1);
        const float fx = tx - static_cast<float>(x0), fy = ty - static_cast<float>(y0);
        float t[4];
        for (int k = 0; k < 4; ++k) {
          const float top =
              tex.Pixel(x0, y0)[k] + (tex.Pixel(x1, y0)[k] - tex.Pixel(x0, y0)[k]) * fx;
          const float bottom =
              tex.Pixel(x0, y1)[k] + (tex.Pixel(x1, y1)[k] - tex.Pixel(x0, y1)[k]) * fx;
          t[k] = top + (bottom - top) * fy;
        }
        const float tints[3] = {tint.r, tint.g, tint.b};
        const float a = t[3] / 255 * tint.a;
        for (int k = 0; k < 3; ++k) rgb[k] = t[k] * tints[k] * a + rgb[k] * (1 - a);
      }
      for (int k = 0; k < 3; ++k) out[(static_cast<size_t>(y) * kView + x) * 3 + k] = rgb[k];
    }
  return out;
}

// The largest channel difference from the reference, over the pixels it decides.
float WorstDifference(const Bitmap& frame, const std::vector<float>& reference) {
  float worst = 0;
  for (int y = 0; y < kView; ++y)
    for (int x = 0; x < kView; ++x)
      for (int k = 0; k < 3; ++k) {
        const float want = reference[(static_cast<size_t>(y) * kView + x) * 3 + k];
        if (want >= 0) worst = std::max(worst, std::abs(frame.Pixel(x, y)[k] - want));
      }
  return worst;
}

struct PictureCase : test::NamedCase {
  Vec2 texture;
  Placement placement;
  ColorRgba tint{1, 1, 1, 1};
};

class PictureRaster : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureRaster, MatchesAFloatSampleAsQuadAndAsTriangles) {
  const PictureCase& c = GetParam();
  const BitmapPtr picture =
      TestPicture(static_cast<int>(c.texture.x), static_cast<int>(c.texture.y));
  const ColorRgba clear{0.1f, 0.2f, 0.3f, 1};
  const std::vector<float> reference = Reference(*picture, c.placement, c.tint, clear);
  for (const bool asQuad : {true, false}) {
    SoftwareRenderer backend;
    backend.Draw(ListOf(picture, c.placement, c.tint, asQuad, clear));
    // One rounding per direction and for the tint: two levels at most.
    EXPECT_LE(WorstDifference(backend.Frame(), reference), 2.5f) << (asQuad ? "quad" : "triangles");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PictureRaster,
    ::testing::Values(
        PictureCase{{"OwnSizeOnPixels"}, {24, 16}, {{20, 20}, {24, 16}}},
        PictureCase{{"OwnSizeHalfPixelOff"}, {24, 16}, {{20.5f, 19.5f}, {24, 16}}},
        PictureCase{{"Enlarged"}, {13, 9}, {{30.3f, 28.7f}, {41.7f, 30.1f}}},
        PictureCase{{"Shrunk"}, {50, 40}, {{31, 33}, {29.4f, 21.3f}}},
        PictureCase{{"Mirrored"}, {20, 20}, {{32.2f, 30.6f}, {27.5f, 27.5f}, 0, true}},
        PictureCase{{"Tinted"}, {16, 16}, {{32, 32}, {23, 19}}, {0.2f, 0.7f, 0.5f, 0.6f}},
        PictureCase{{"ClippedByTheView"}, {30, 30}, {{4.3f, 60.8f}, {40.2f, 33.9f}}},
        PictureCase{{"Turned"}, {24, 16}, {{32, 32}, {36, 22}, 0.5f}},
        PictureCase{
            {"TurnedAndTinted"}, {24, 16}, {{31, 30}, {30, 20}, 2.2f}, {1, 0.5f, 0.2f, 0.8f}}),
    test::CaseName{});

// A picture kept from an earlier frame is used only where it was made for: moved by a
// fraction of a pixel, scaled, retinted or given other texels, it is drawn afresh; one left
// for a while and drawn again as it was shows what a fresh raster would.
TEST(PictureRaster, ALaterFrameNeverShowsAStalePicture) {
  const BitmapPtr picture = TestPicture(20, 14);
  auto changed = std::make_shared<Bitmap>(20, 14);  // other texels, so another id
  changed->rgba = picture->rgba;
  for (size_t i = 0; i < changed->rgba.size(); i += 4) changed->rgba[i] ^= 0x55;
  const Placement at{{30.25f, 31.5f}, {27.3f, 19.1f}};
  const ColorRgba white{1, 1, 1, 1};
  struct Change {
    const char* what;
    BitmapPtr picture;
    Placement placement;
    ColorRgba tint;
  };
  const Change changes[] = {
      {"drawn the same", picture, at, white},
      {"moved a fraction", picture, {{30.5f, 31.5f}, at.size}, white},
      {"moved a pixel", picture, {{31.5f, 31.5f}, at.size}, white},
      {"scaled", picture, {at.centre, {27.8f, 19.1f}}, white},
      {"tinted", picture, at, {1, 0.5f, 0.5f, 1}},
      {"other texels", changed, at, white},
  };
  SoftwareRenderer kept;
  kept.Draw(ListOf(picture, at, white, true));
  for (const Change& change : changes) {
    const DrawList list = ListOf(change.picture, change.placement, change.tint, true);
    SoftwareRenderer fresh;
    fresh.Draw(list);
    kept.Draw(list);
    EXPECT_TRUE(kept.Frame().rgba == fresh.Frame().rgba) << change.what;
  }
  // Left for a while (a few frames, or long enough for a moving picture to take the storage
  // of every stale one), then drawn again where it was.
  const DrawList back = ListOf(picture, at, white, true);
  SoftwareRenderer fresh;
  fresh.Draw(back);
  for (const int away : {10, 600}) {
    for (int frame = 0; frame < away; ++frame)
      kept.Draw(ListOf(picture, {{10.0f + static_cast<float>(frame) * 0.01f, 31.5f}, at.size},
                       white, true));
    kept.Draw(back);
    EXPECT_TRUE(kept.Frame().rgba == fresh.Frame().rgba) << "drawn again after " << away;
  }
}

// A frame cleared translucent keeps its alpha: pictures blend onto it with the general rule.
TEST(PictureRaster, TranslucentFrameBlendsPicturesWithItsAlpha) {
  const BitmapPtr picture = TestPicture(16, 16);
  // Covers 12.5..28.5 both ways: a pixel centre p samples texel p - 13.
  const Placement at{{20.5f, 20.5f}, {16, 16}};
  for (const bool asQuad : {true, false}) {
    SoftwareRenderer backend;
    backend.Draw(ListOf(picture, at, {1, 1, 1, 1}, asQuad, {0, 0, 0, 0}));
    const Bitmap& f = backend.Frame();
    // Texels 3..4 x 0..1, opaque, red 51 and 68.
    EXPECT_EQ(f.Pixel(16, 13)[3], 255) << asQuad;
    EXPECT_NEAR(f.Pixel(16, 13)[0], 59.5, 2) << asQuad;
    // Texels 0..1 x 0..1 are a hole: the pixel keeps the clear.
    EXPECT_EQ(f.Pixel(13, 13)[3], 0) << asQuad;
    // Texels 13..14 x 4..5, alpha 108 and 111, onto nothing: that alpha.
    EXPECT_NEAR(f.Pixel(26, 17)[3], 109.5, 2) << asQuad;
  }
}

}  // namespace
}  // namespace rw
