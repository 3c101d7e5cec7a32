/*
 * Renders strings to bitmaps and caches them by text, rounded size and alignment. Render answers
 * from the cache or rasterises on the spot, while RenderAhead and DrawGlyphsAhead only fill queues
 * that WorkAhead later drains into the same cache and the fonts' glyph caches. Available has to
 * succeed before FontFor is used, since it starts the library and picks the font path. EndFrame
 * advances the counter by which cached texts age, so without it the cache never shrinks.
 */
#include "platform/render/text_rasterizer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/log/log.hpp"

namespace rw {

struct TextRasterizer::Font {
  TTF_Font* font = nullptr;
  std::set<uint32_t> glyphsDrawn;  // drawn ahead into the font's own cache
  ~Font() {
    if (font) TTF_CloseFont(font);
  }
};

namespace {

// Both limits count EndFrame calls: at 60 frames a second, 120 is two seconds and 3600 is a
// minute.
constexpr uint64_t kKeepFrames = 120;
constexpr uint64_t kKeepAheadFrames = 3600;
// Texts waiting to be rendered ahead beyond this many are not queued.
[[maybe_unused]] constexpr size_t kMaxAhead = 64;  // unused in the browser build

// The code point starting at `at`, moving `at` past it; a broken sequence gives its first
// byte.
uint32_t NextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  // The lead byte gives the number of bytes that follow, and the shifted mask keeps its payload
  // bits. For 0xC3 0xA9, extra is 1, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9.
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t point = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (size_t i = 1; i <= extra; ++i) {
    // Only one byte is consumed here, so decoding resumes right after the broken lead; the size
    // check comes first to keep a cut-off sequence from reading past the end.
    if (at + i >= text.size() || (byte(at + i) & 0xC0) != 0x80) return byte(at++);
    point = point << 6 | (byte(at + i) & 0x3Fu);
  }
  at += extra + 1;
  return point;
}

// Rounds up to every size from 6 to 16, then multiples of 4 up to 64, then multiples of 16 up to
// 256: 17.2 becomes 20 and 70 becomes 80. Rounding up means the bitmap is shrunk when drawn; only
// sizes above 256 are enlarged.
int QuantisedSize(float pixelSize) {
  const int size = static_cast<int>(std::ceil(pixelSize));
  if (size <= 16) return std::max(size, 6);
  if (size <= 64) return (size + 3) / 4 * 4;
  return std::min((size + 15) / 16 * 16, 256);
}

}  // namespace

TextRasterizer::TextRasterizer(std::vector<std::filesystem::path> fontPaths)
    : fontPaths_(std::move(fontPaths)) {}

TextRasterizer::~TextRasterizer() {
  // The fonts have to close before TTF_Quit; left to member destruction, they would close after
  // it.
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

std::vector<std::filesystem::path> TextRasterizer::DefaultFontPaths(
    const std::filesystem::path& assetsDir) {
  std::vector<std::filesystem::path> paths;
  // Quicksand's rounded bold reads well at arm's length; DejaVu Sans covers a missing package.
  if (!assetsDir.empty()) paths.push_back(assetsDir / "fonts" / "Quicksand-Bold.ttf");
  paths.emplace_back("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf");
  if (!assetsDir.empty()) paths.push_back(assetsDir / "fonts" / "DejaVuSans.ttf");
  paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return paths;
}

// Success and failure are both remembered, so the files are probed once and the error is logged
// once.
bool TextRasterizer::Available() {
  if (opened_) return true;
  if (failed_) return false;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      failed_ = true;
      log::Error(std::string("render: the font library did not start (") + TTF_GetError() +
                 "); text is not drawn");
      return false;
    }
    ttfStarted_ = true;
  }
  std::string looked;
  for (const auto& path : fontPaths_) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      // The probe only proves that the file opens as a font; FontFor opens it again at each size
      // needed.
      if (TTF_Font* probe = TTF_OpenFont(path.string().c_str(), 16)) {
        TTF_CloseFont(probe);
        fontPath_ = path;
        opened_ = true;
        return true;
      }
    }
    looked += (looked.empty() ? "" : ", ") + path.string();
  }
  failed_ = true;
  log::Error(
      "render: no usable font (looked for " + looked +
      "; the Debian packages fonts-quicksand and fonts-dejavu-core provide them); text is not "
      "drawn");
  return false;
}

// A size that fails to open keeps its slot with a null font, so later calls return null without
// trying or logging again.
TextRasterizer::Font* TextRasterizer::FontFor(int size) {
  auto& slot = fonts_[size];
  if (!slot) {
    slot = std::make_unique<Font>();
    slot->font = TTF_OpenFont(fontPath_.string().c_str(), size);
    if (!slot->font)
      log::Error(std::string("render: cannot open the font at size ") + std::to_string(size) +
                 ": " + TTF_GetError());
  }
  return slot->font ? slot.get() : nullptr;
}

TextRasterizer::Result TextRasterizer::Render(std::string_view text, float pixelSize,
                                              TextAlign align) {
  // The negated comparison also turns away NaN, which `pixelSize <= 0.5f` would let through.
  if (text.empty() || !(pixelSize > 0.5f) || !Available()) return {};
  const int size = QuantisedSize(pixelSize);
  // For 17.2 pixels the bitmap is made at 20 and the scale is 0.86.
  const float scale = pixelSize / static_cast<float>(size);
  // Looked up by view, so a drawn text that is already cached allocates nothing.
  const auto lookup = std::make_tuple(text, size, static_cast<int>(align));
  if (auto it = cache_.find(lookup); it != cache_.end()) {
    it->second.lastUsed = frame_;
    // Once shown, the text ages by the shorter limit like any other.
    it->second.ahead = false;
    return {it->second.bitmap, scale};
  }
  BitmapPtr bitmap = Rasterise(std::string(text), size, align);
  // A failed rendering is not cached, so the next call tries again.
  if (bitmap)
    cache_[std::make_tuple(std::string(text), size, static_cast<int>(align))] = {bitmap, frame_};
  return {bitmap, scale};
}

void TextRasterizer::RenderAhead(std::string_view text, float pixelSize, TextAlign align) {
#ifdef __EMSCRIPTEN__
  // The browser build draws nothing ahead, as its pictures are not (ImageCache::DrawAhead).
  (void)text, (void)pixelSize, (void)align;
  return;
#else
  // A text dropped because the queue is full costs only time: Render still makes it when it is
  // first shown.
  if (text.empty() || !(pixelSize > 0.5f) || ahead_.size() >= kMaxAhead) return;
  auto key = std::make_tuple(std::string(text), QuantisedSize(pixelSize), static_cast<int>(align));
  if (cache_.count(key) || std::find(ahead_.begin(), ahead_.end(), key) != ahead_.end()) return;
  ahead_.push_back(std::move(key));
#endif
}

void TextRasterizer::DrawGlyphsAhead(std::string_view text, float pixelSize) {
#ifdef __EMSCRIPTEN__
  (void)text, (void)pixelSize;
  return;
#else
  if (text.empty() || !(pixelSize > 0.5f) || glyphsAhead_.size() >= kMaxAhead) return;
  auto entry = std::make_pair(std::string(text), QuantisedSize(pixelSize));
  if (std::find(glyphsAhead_.begin(), glyphsAhead_.end(), entry) == glyphsAhead_.end())
    glyphsAhead_.push_back(std::move(entry));
#endif
}

TextRasterizer::Font* TextRasterizer::AheadFont(int size, bool& piece) {
  // Both flags are read before Available and FontFor run, as those calls change the state they
  // test.
  const bool starting = !opened_ && !failed_;
  const bool opening = !starting && opened_ && !fonts_.count(size);
  Font* font = Available() ? FontFor(size) : nullptr;
  piece = starting || (opening && font);
  return font;
}

void TextRasterizer::WorkAhead(double seconds, std::vector<BitmapPtr>& rendered) {
  if (ahead_.empty() && glyphsAhead_.empty()) return;
  const auto began = std::chrono::steady_clock::now();
  const auto left = [&] {
    return std::chrono::steady_clock::now() - began < std::chrono::duration<double>(seconds);
  };
  // One glyph or text at least, so that the work goes on however small the time.
  bool worked = false;
  // The glyphs of `text` not drawn yet, into the font's cache; false when the time ran out.
  const auto drawGlyphs = [&](Font& font, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
      const uint32_t point = NextCodePoint(text, at);
      // Spaces and control characters are skipped, having nothing to draw.
      if (point <= ' ' || font.glyphsDrawn.count(point)) continue;
      if (worked && !left()) return false;
      // The surface is thrown away; what counts is the glyph left in the font's cache. The code
      // point is recorded even if rendering failed, so it is not tried again.
      SDL_FreeSurface(TTF_RenderGlyph32_Blended(font.font, point, SDL_Color{255, 255, 255, 255}));
      font.glyphsDrawn.insert(point);
      worked = true;
    }
    return true;
  };
  // The font for an entry: null for none, or when the time ran out after opening it.
  const auto fontFor = [&](int size, bool& stop) -> Font* {
    bool piece = false;
    Font* font = AheadFont(size, piece);
    if (piece) {
      worked = true;
      // The font stays open in `fonts_`, so after a stop the next call finds it and goes straight
      // to the glyphs.
      stop = !left();
    }
    return font;
  };

  size_t done = 0;
  bool stop = false;
  while (done < ahead_.size() && (!worked || left())) {
    auto& [text, size, align] = ahead_[done];
    // Render may have made this text since it was queued; such an entry is dropped, as is one
    // whose font cannot be opened.
    Font* font = cache_.count(std::tie(text, size, align)) ? nullptr : fontFor(size, stop);
    if (stop) break;
    if (!font) {
      ++done;
      continue;
    }
    // The entry stays at the front of the queue when time runs out, and `glyphsDrawn` lets the
    // next call carry on where this one ended.
    if (!drawGlyphs(*font, text)) break;
    ++done;
    worked = true;
    if (BitmapPtr bitmap = Rasterise(text, size, static_cast<TextAlign>(align))) {
      // The caller's copy is taken before the bitmap and the text are moved into the cache; the
      // emptied queue entry is erased below.
      rendered.push_back(bitmap);
      cache_[{std::move(text), size, align}] = {std::move(bitmap), frame_, true};
    }
  }
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(done));
  if (!ahead_.empty()) return;

  // Glyphs that may be wanted some time give way to texts that are.
  done = 0;
  while (done < glyphsAhead_.size() && (!worked || left())) {
    auto& [text, size] = glyphsAhead_[done];
    Font* font = fontFor(size, stop);
    // An entry without a font counts as done, or it would block the queue for good.
    if (stop || (font && !drawGlyphs(*font, text))) break;
    ++done;
  }
  glyphsAhead_.erase(glyphsAhead_.begin(),
                     glyphsAhead_.begin() + static_cast<std::ptrdiff_t>(done));
}

BitmapPtr TextRasterizer::Rasterise(const std::string& text, int size, TextAlign align) {
  Font* font = FontFor(size);
  if (!font) return {};
  // The alignment is state of the shared font, so it is set before each rendering.
  TTF_SetFontWrappedAlign(font->font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font->font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!rendered) return {};
  // The copy below needs four bytes per pixel in R, G, B, A order, whatever format SDL_ttf
  // returned.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return {};
  auto bitmap = std::make_shared<Bitmap>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch can exceed its width times 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bitmap->Pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return bitmap;
}

void TextRasterizer::EndFrame() {
  ++frame_;
  // A shown text last used at frame 10 goes when the counter reaches 131. Only the cache's
  // reference is dropped, so a bitmap still held elsewhere lives on.
  std::erase_if(cache_, [&](const auto& kv) {
    return frame_ - kv.second.lastUsed > (kv.second.ahead ? kKeepAheadFrames : kKeepFrames);
  });
}

}  // namespace rw
