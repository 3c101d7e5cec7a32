#include "platform/render/image_cache.hpp"

#include "platform/log/log.hpp"
#include "platform/render/png_io.hpp"

namespace rw {

BitmapPtr ImageCache::Get(const std::string& relativePath) {
  if (auto it = images_.find(relativePath); it != images_.end()) return it->second;
  std::string error;
  auto loaded = LoadPng(assetsDir_ / relativePath, error);
  BitmapPtr bitmap;
  if (loaded)
    bitmap = std::make_shared<const Bitmap>(std::move(*loaded));
  else
    log::Error("render: cannot load the image '" + relativePath + "' (" +
               (assetsDir_ / relativePath).string() + "): " + error);
  images_[relativePath] = bitmap;
  return bitmap;
}

void ImageCache::Put(const std::string& relativePath, Bitmap bitmap) {
  images_[relativePath] = std::make_shared<const Bitmap>(std::move(bitmap));
}

}  // namespace rw
