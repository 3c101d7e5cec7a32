#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "platform/scene/palette.hpp"

namespace rw {

// Pictures of image sprites, loaded once from the assets folder and shared by every frame.
// SVG art names its colours from the palette (`fill="var(--rope)"`) and is drawn at the
// size it is shown, so it stays sharp in any window; PNG pictures are used as loaded.
class ImageCache {
 public:
  // Sizes kept per SVG picture, and their pixels together beyond the newest; the least
  // recently drawn is forgotten first. A wall is shown at many sizes on one screen, a
  // background at a few large ones.
  static constexpr size_t kSizesPerImage = 16;
  static constexpr size_t kPixelsPerImage = 8u << 20;
  // Largest side an SVG picture is drawn at; larger sprites scale the picture up.
  static constexpr int kMaxSide = 2048;
  // A picture already drawn up to this much larger than asked, in the same shape, is drawn
  // scaled down instead of drawing the art again.
  static constexpr float kMaxShrink = 1.25f;

  explicit ImageCache(std::filesystem::path assetsDir = {});
  ~ImageCache();
  ImageCache(ImageCache&&) noexcept;
  ImageCache& operator=(ImageCache&&) noexcept;

  // The picture at `relativePath` under the assets folder at its own size; null when it
  // cannot be read, with one error line per path for the whole run.
  BitmapPtr Get(const std::string& relativePath);
  // The picture to fill about `width` x `height` view pixels. The longer side is rounded up
  // to a step of about 4% (the other keeps the shape), so a zooming camera draws the art
  // again a few times, not every frame. A drawing keeps its own aspect, centred, unless its
  // root says preserveAspectRatio="none".
  BitmapPtr GetSized(const std::string& relativePath, float width, float height);
  // Starts drawing the SVG picture GetSized would give for `width` x `height` on a thread of
  // its own, so the frame that first shows it finds it drawn (or waits for the rest of the
  // drawing); the picture is the same either way. Nothing happens when a drawing already
  // serves that size, nor without threads (the browser build).
  void DrawAhead(const std::string& relativePath, float width, float height);
  // While on, a picture asked a little larger than the last time (by less than a size step:
  // a sprite growing, a pulse, a camera zooming in) has the next size step drawn ahead, so
  // the frames of the growth find each size drawn. Runs that draw every frame turn it on
  // (RenderSystem).
  void SetDrawGrowthAhead(bool on) { drawGrowthAhead_ = on; }
  // Takes the drawings ahead that have finished as if they had been asked for and adds them
  // to `out`, so that a backend can make their textures ahead too; one after another while
  // less than `seconds` have passed (each ends its thread).
  void CollectDrawnAhead(std::vector<BitmapPtr>& out, double seconds);
  // Waits until every drawing ahead asked for so far has finished (tests). A frame that needs
  // a picture whose drawing has not started yet, behind others, draws it itself.
  void WaitForDrawingsAhead() const {
    for (const auto& a : ahead_) a->bitmap.wait();
  }
  // Puts a picture under a name, as if loaded (generated pictures, tests).
  void Put(const std::string& relativePath, Bitmap bitmap);

  static bool IsSvg(std::string_view relativePath);
  // The size step a drawn side of `pixels` is rounded up to.
  static int SizeStep(float pixels);
  // SVG text whose root element asks for `width` x `height` pixels instead of its own size.
  static std::string WithRootSize(std::string_view svg, int width, int height);
  // How many pictures have been rasterised from SVG art where they were asked for, not ahead,
  // so far (benchmarks mark the frames that drew art).
  uint64_t ArtDrawn() const { return artDrawn_; }

 private:
  struct SvgArt {
    std::string text;  // palette names filled in; empty when the file failed
    struct Sized {
      int width, height;
      BitmapPtr bitmap;
      uint64_t lastUse;
    };
    std::vector<Sized> sizes;
    float lastLonger = 0;  // the longer side last asked for, in view pixels
  };
  struct Drawn {
    std::optional<Bitmap> bitmap;
    std::string error;
  };
  struct Ahead {
    std::string path;
    int width, height;
    std::future<Drawn> bitmap;
    // Set by whichever comes first: the drawing's thread starting it, or a frame that needs
    // the picture before then and draws it itself.
    std::shared_ptr<std::atomic<bool>> claimed;
  };
  // A few threads that draw ahead one picture after another: starting a thread per picture
  // cost the frame that asked for a screen's art 1-2 ms.
  class Drawers;
  // Drawings ahead not asked for yet beyond this many give way, the oldest finished first.
  static constexpr size_t kMaxAhead = 48;

  SvgArt& LoadSvg(const std::string& relativePath);
  // Keeps a finished drawing of `art` at `w` x `h`; on a failed one the picture is given up.
  BitmapPtr Keep(SvgArt& art, const std::string& relativePath, int w, int h,
                 std::optional<Bitmap> raster, const std::string& error);
  // The drawn size for about `width` x `height` (0 x 0: the drawing's own).
  static std::pair<int, int> DrawnSize(float width, float height);
  // A drawing of `art` that serves `w` x `h`: that size, or one a little larger in its shape.
  static SvgArt::Sized* Serving(SvgArt& art, int w, int h);
  const Palette* GamePalette(std::string& error);
  // Draws ahead the step above the one `width` x `height` is drawn at when the picture is
  // asked larger than last time.
  void DrawGrowthAhead(SvgArt& art, const std::string& relativePath, float width, float height,
                       int drawnLonger);

  std::filesystem::path assetsDir_;
  std::map<std::string, BitmapPtr, std::less<>> images_;  // null entries: known to fail
  std::map<std::string, SvgArt, std::less<>> svgs_;
  std::shared_ptr<const Palette> palette_;
  std::string paletteError_;
  bool paletteRead_ = false;
  uint64_t uses_ = 0;
  uint64_t artDrawn_ = 0;
  bool drawGrowthAhead_ = false;
  std::vector<std::unique_ptr<Ahead>> ahead_;
  std::unique_ptr<Drawers> drawers_;         // started with the first drawing ahead
  [[maybe_unused]] bool noDrawers_ = false;  // no thread to be had (never in the browser)
};

}  // namespace rw
