#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace rw {

// An RGBA picture in memory, 8 bits per channel, rows top to bottom, straight alpha. Images
// and rasterised text are bitmaps; backends upload or sample them. The id tells a backend's
// texture cache which bitmap a texture was made from.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t id = NextId();

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }

  static uint64_t NextId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
  }
};

using BitmapPtr = std::shared_ptr<const Bitmap>;

}  // namespace rw
