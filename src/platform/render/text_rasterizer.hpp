#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/bitmap.hpp"

namespace rw {

enum class TextAlign { Left, Center, Right };

// Turns text into white-on-transparent bitmaps (tinted when drawn) with SDL_ttf. Sizes are
// rounded to a few steps and the drawn quad is scaled, so a zooming camera does not make a
// new bitmap every frame.
class TextRasterizer {
 public:
  // Looks for the font in this order; the first that opens is used.
  explicit TextRasterizer(std::vector<std::filesystem::path> fontPaths = DefaultFontPaths({}));
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Quicksand Bold (the game's own copy under the assets folder, then the system's), then
  // DejaVu Sans the same way.
  static std::vector<std::filesystem::path> DefaultFontPaths(
      const std::filesystem::path& assetsDir);

  struct Result {
    BitmapPtr bitmap;  // null for empty text or when no font could be opened
    float scale = 1;   // draw the bitmap this much larger to get the asked size
  };
  // `pixelSize` is the font size in view pixels; lines break at '\n'.
  Result Render(std::string_view text, float pixelSize, TextAlign align = TextAlign::Center);
  // Queues the bitmap Render would give, to be rendered by WorkAhead between frames so that
  // the frame that first shows the text finds it. Kept until shown, for a minute at most.
  // Nothing in the browser build.
  void RenderAhead(std::string_view text, float pixelSize, TextAlign align = TextAlign::Center);
  // Queues the font at `pixelSize` and the glyphs of `text`, no bitmap: for texts that change
  // from one showing to the next (a network's name, a countdown), whose glyphs are known ahead
  // but not the text. Worked on only while no text waits to be rendered ahead. Nothing in the
  // browser build.
  void DrawGlyphsAhead(std::string_view text, float pixelSize);
  // Works through the queued texts, then the queued glyphs, while less than `seconds` have
  // passed and adds the bitmaps of the texts done to `rendered`. A text's first rendering at a
  // size is mostly FreeType drawing its glyphs (about 1 ms for a line), so the glyphs are drawn
  // into the font's cache one at a time first, and the text is rendered once they all are
  // (0.1-0.3 ms).
  void WorkAhead(double seconds, std::vector<BitmapPtr>& rendered);
  // Texts and sets of glyphs queued and not done yet.
  size_t AheadWaiting() const { return ahead_.size() + glyphsAhead_.size(); }

  // False once no font could be opened (one error line was written).
  bool Available();
  // Forgets texts that no frame has asked for in a while.
  void EndFrame();

 private:
  struct Font;
  Font* FontFor(int size);
  // FontFor for work ahead; `piece` is set when the font library had to be started or the size
  // opened (each reads the font file: a piece of work of its own).
  Font* AheadFont(int size, bool& piece);
  BitmapPtr Rasterise(const std::string& text, int size, TextAlign align);

  std::vector<std::filesystem::path> fontPaths_;
  std::filesystem::path fontPath_;
  bool opened_ = false;
  bool failed_ = false;
  bool ttfStarted_ = false;
  std::map<int, std::unique_ptr<Font>> fonts_;
  struct Entry {
    BitmapPtr bitmap;
    uint64_t lastUsed = 0;
    bool ahead = false;  // rendered ahead and not shown yet
  };
  // Compares a key with a (string_view, int, int) lookup as views: clang 14's tuple has no
  // ordering across element types, which std::less<> would need.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a) < View(b);
    }
    template <class T>
    static std::tuple<std::string_view, int, int> View(const T& key) {
      return {std::get<0>(key), std::get<1>(key), std::get<2>(key)};
    }
  };
  std::map<std::tuple<std::string, int, int>, Entry, KeyLess> cache_;
  std::vector<std::tuple<std::string, int, int>> ahead_;
  std::vector<std::pair<std::string, int>> glyphsAhead_;
  uint64_t frame_ = 0;
};

}  // namespace rw
