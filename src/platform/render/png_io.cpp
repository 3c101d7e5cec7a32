/*
 * Moves pictures between SDL surfaces and RGBA bitmaps. Loading a file and drawing SVG text both
 * end in ToBitmap, which also turns a null surface into the error text, so neither caller checks
 * its SDL_image result itself.
 */
#include "platform/render/png_io.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace rw {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The format whose bytes lie in memory as R, G, B, A on every host.
constexpr Uint32 kRgbaBytes = SDL_PIXELFORMAT_RGBA32;

// Takes over the surface and frees it on return, whatever the outcome. A null one means the
// SDL_image call just before failed, so its message is still the current one.
std::optional<Bitmap> ToBitmap(SurfacePtr loaded, std::string& error) {
  if (!loaded) {
    error = IMG_GetError();
    return std::nullopt;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), kRgbaBytes, 0));
  if (!rgba) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Bitmap bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba.get());
  // A surface row may be padded, making its pitch larger than width * 4, so the rows are copied
  // one by one.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bitmap.Pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba.get());
  return bitmap;
}

}  // namespace

std::optional<Bitmap> LoadPng(const std::filesystem::path& path, std::string& error) {
  return ToBitmap(SurfacePtr(IMG_Load(path.string().c_str())), error);
}

std::optional<Bitmap> RasteriseSvg(std::string_view svg, int width, int height,
                                   std::string& error) {
  // The stream reads the text in place without copying it. SDL refuses a size of zero, so empty
  // text ends in the error below.
  SDL_RWops* src = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!src) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SurfacePtr loaded(IMG_LoadSizedSVG_RW(src, width, height));
  // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the drawing
  // worked.
  SDL_RWclose(src);
  return ToBitmap(std::move(loaded), error);
}

void PrepareForDrawingThreads() {
  // Any of SDL's feature questions fills its one table; later ones only read it.
  SDL_HasSSE2();
}

bool SavePng(const std::filesystem::path& path, const Bitmap& bitmap, std::string& error) {
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    error = "there is no picture to save";
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent and skips this; a folder that already exists leaves `ec` clear.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // SDL only reads through this pointer while saving.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.rgba.data()),
                                                        bitmap.width, bitmap.height, 32,
                                                        bitmap.width * 4, kRgbaBytes));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace rw
