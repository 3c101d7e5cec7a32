#include "platform/render/sdl_renderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/render/geometry.hpp"
#include "platform/render/png_io.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace rw {
namespace {

// A tall picture of stripes, each row its own colour, so a band put at the wrong rows shows.
BitmapPtr Stripes() {
  auto bitmap = std::make_shared<Bitmap>(200, 700);
  for (int y = 0; y < bitmap->height; ++y)
    for (int x = 0; x < bitmap->width; ++x) {
      uint8_t* p = bitmap->Pixel(x, y);
      p[0] = static_cast<uint8_t>(y);
      p[1] = static_cast<uint8_t>(y / 3);
      p[2] = static_cast<uint8_t>(x);
      p[3] = 255;
    }
  return bitmap;
}

// A texture filled ahead a band at a time, left unfinished or finished, draws the picture
// one made in the frame draws.
TEST(SdlRenderer, ATextureFilledAheadInBandsDrawsAsOneMadeInTheFrame) {
  test::WindowFixture w;
  ASSERT_TRUE(w.window.Ok()) << w.window.Error();
  test::TempDir dir;
  const auto frame = [&](const BitmapPtr& bitmap, const char* name) {
    DrawList list;
    list.Reset(w.f.screen.Width(), w.f.screen.Height(), ColorRgba{0, 0, 0, 1});
    geometry::TexturedQuad(list, bitmap, Affine2::FromTrs({270, 480}, 0, {200, -700}),
                           ColorRgba{1, 1, 1, 1});
    w.backend.Draw(list);
    std::string error;
    EXPECT_TRUE(w.backend.SaveFrame(dir.Path() / name, error)) << error;
    std::optional<Bitmap> picture = LoadPng(dir.Path() / name, error);
    EXPECT_TRUE(picture) << error;
    return picture ? picture->rgba : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> inFrame = frame(Stripes(), "in_frame.png");
  const BitmapPtr partly = Stripes(), whole = Stripes();
  w.backend.PrepareAhead(partly);
  w.backend.WorkAhead(0);  // one band
  const uint64_t made = w.backend.TexturesMade();
  EXPECT_EQ(frame(partly, "partly.png"), inFrame);
  w.backend.PrepareAhead(whole);
  for (int i = 0; i < 100; ++i) w.backend.WorkAhead(0);
  EXPECT_EQ(w.backend.TexturesMade(), made + 1);
  EXPECT_EQ(frame(whole, "whole.png"), inFrame);
  EXPECT_EQ(w.backend.TexturesMade(), made + 1) << "made ahead, not in the frame";
}

}  // namespace
}  // namespace rw
