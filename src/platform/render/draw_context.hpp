#pragma once

#include <string_view>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/math.hpp"

namespace rw {

class ImageCache;

// What a drawing component gets while the frame's draw list is built: where the world and
// the interface canvas land in the view, and the shared pictures and fonts.
class DrawContext {
 public:
  DrawContext(DrawList& list, const Screen& screen, ImageCache* images, TextRasterizer* text)
      : list_(list), screen_(screen), images_(images), text_(text) {}

  DrawList& List() { return list_; }
  // Pictures and text are only asked to be drawn ahead (ImageCache::DrawAhead,
  // TextRasterizer::RenderAhead), whatever their colour, not drawn.
  void SetDrawAhead(bool on) { drawAhead_ = on; }
  // While drawing ahead, texts have only their glyphs drawn (TextRasterizer::DrawGlyphsAhead)
  // and pictures are left alone.
  void SetGlyphsOnly(bool on) { glyphsOnly_ = on; }
  const Screen& GetScreen() const { return screen_; }

  // World units to view pixels through the camera being drawn.
  const Affine2& WorldToView() const { return worldToView_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  void SetWorld(const Affine2& worldToView, float pixelsPerUnit) {
    worldToView_ = worldToView;
    pixelsPerUnit_ = pixelsPerUnit;
  }

  // A sprite filling the unit square [-0.5, 0.5]^2 (y up) mapped into view pixels.
  void DrawSprite(const Sprite& sprite, const Affine2& toView, ColorRgba color);
  // The view pixels a picture drawn by DrawSprite through `toView` covers, across and down.
  static Vec2 PictureSize(const Affine2& toView) {
    return {toView.ApplyVector({1, 0}).Length(), toView.ApplyVector({0, 1}).Length()};
  }

  // Text whose box is placed so that its point `pivot` (0..1 across, 0..1 down) lies at
  // `at` in view pixels; `rotationDegrees` turns it about that point (counter-clockwise).
  void DrawText(std::string_view text, float pixelSize, TextAlign align, Vec2 at, Vec2 pivot,
                ColorRgba color, float rotationDegrees = 0);
  // Size in view pixels that DrawText would give the text.
  Vec2 MeasureText(std::string_view text, float pixelSize, TextAlign align);

 private:
  DrawList& list_;
  const Screen& screen_;
  ImageCache* images_;
  TextRasterizer* text_;
  Affine2 worldToView_;
  float pixelsPerUnit_ = 1;
  bool drawAhead_ = false;
  bool glyphsOnly_ = false;
};

}  // namespace rw
