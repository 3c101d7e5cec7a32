#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/render/bitmap.hpp"

namespace rw {

// Pictures of image sprites, loaded once from the assets folder and shared by every frame.
class ImageCache {
 public:
  explicit ImageCache(std::filesystem::path assetsDir = {}) : assetsDir_(std::move(assetsDir)) {}

  // The picture at `relativePath` under the assets folder; null when it cannot be read, with
  // one error line per path for the whole run.
  BitmapPtr Get(const std::string& relativePath);
  // Puts a picture under a name, as if loaded (generated pictures, tests).
  void Put(const std::string& relativePath, Bitmap bitmap);

 private:
  std::filesystem::path assetsDir_;
  std::map<std::string, BitmapPtr, std::less<>> images_;  // null entries: known to fail
};

}  // namespace rw
