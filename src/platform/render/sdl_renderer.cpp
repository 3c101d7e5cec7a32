#include "platform/render/sdl_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/geometry.hpp"
#include "platform/render/png_io.hpp"
#include "platform/render/sdl_window.hpp"

namespace rw {

SdlRenderer::~SdlRenderer() {
  for (auto& [id, cached] : textures_) SDL_DestroyTexture(cached.texture);
}

SdlRenderer::CachedTexture* SdlRenderer::Texture(const Bitmap& bitmap, const BitmapPtr& owner,
                                                 int rows) {
  auto it = textures_.find(bitmap.id);
  if (it == textures_.end()) {
    SDL_Texture* texture = SDL_CreateTexture(window_.Renderer(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    it = textures_.emplace(bitmap.id, CachedTexture{texture, owner, 0}).first;
    ++texturesMade_;
  }
  CachedTexture& cached = it->second;
  rows = std::min(rows, bitmap.height);
  if (cached.rowsFilled < rows) {
    const SDL_Rect band{0, cached.rowsFilled, bitmap.width, rows - cached.rowsFilled};
    SDL_UpdateTexture(cached.texture, &band, bitmap.Pixel(0, cached.rowsFilled), bitmap.width * 4);
    cached.rowsFilled = rows;
  }
  return &cached;
}

SDL_Texture* SdlRenderer::TextureFor(const BitmapPtr& bitmap) {
  const CachedTexture* cached = Texture(*bitmap, bitmap, bitmap->height);
  return cached ? cached->texture : nullptr;
}

void SdlRenderer::PrepareAhead(const BitmapPtr& bitmap) {
  if (bitmap && bitmap->width > 0 && bitmap->height > 0 && !textures_.count(bitmap->id))
    ahead_.push_back(bitmap);
}

void SdlRenderer::WorkAhead(double seconds) {
  // Bands of about this many pixels: a large picture's upload is spread over a few frames.
  constexpr int kBandPixels = 64 * 1024;
  const double began = SdlWindow::Seconds();
  // One band at least, so that the work goes on however small the time.
  for (bool first = true; !ahead_.empty() && (first || SdlWindow::Seconds() - began < seconds);
       first = false) {
    const BitmapPtr bitmap = ahead_.front().lock();
    const CachedTexture* cached =
        bitmap ? Texture(*bitmap, bitmap, 0) : nullptr;  // made, not filled yet
    if (!cached || cached->rowsFilled >= bitmap->height) {
      ahead_.pop_front();
      continue;
    }
    const int rows = std::max(1, kBandPixels / bitmap->width);
    if (Texture(*bitmap, bitmap, cached->rowsFilled + rows)->rowsFilled >= bitmap->height)
      ahead_.pop_front();
  }
}

void SdlRenderer::Draw(const DrawList& list) {
  SDL_Renderer* r = window_.Renderer();
  SDL_RenderSetViewport(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const Screen::Rect view = window_.ViewRect();
  const SDL_Rect viewRect{view.x, view.y, view.w, view.h};
  SDL_RenderSetViewport(r, &viewRect);
  const ColorRgba clear = list.ClearColor();
  SDL_SetRenderDrawColor(r, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  const SDL_Rect whole{0, 0, view.w, view.h};
  SDL_RenderFillRect(r, &whole);

  auto drawTriangles = [r](SDL_Texture* texture, const std::vector<Vertex>& vertices,
                           const std::vector<uint32_t>& indices) {
    if (indices.empty()) return;
    const Vertex* v = vertices.data();
    constexpr int stride = sizeof(Vertex);
    SDL_RenderGeometryRaw(r, texture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->r),
                          stride, &v->u, stride, static_cast<int>(vertices.size()), indices.data(),
                          static_cast<int>(indices.size()), sizeof(uint32_t));
  };
  for (const DrawBatch& batch : list.Batches()) {
    SDL_Texture* texture = batch.texture ? TextureFor(batch.texture) : nullptr;
    if (batch.texture && !texture) continue;
    drawTriangles(texture, batch.vertices, batch.indices);
    if (batch.joins.empty()) continue;
    joinVertices_.clear();
    joinIndices_.clear();
    for (const RoundJoin& join : batch.joins)
      geometry::JoinTriangles(join, joinVertices_, joinIndices_);
    drawTriangles(nullptr, joinVertices_, joinIndices_);
  }
  // SDL rewrites finger positions relative to the renderer's viewport while one is set, and
  // the window maps them into the view itself: between frames the viewport is the whole window.
  SDL_RenderSetViewport(r, nullptr);
  // Textures of pictures that nothing holds any more.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SdlRenderer::SaveFrame(const std::filesystem::path& path, std::string& error) {
  const Screen::Rect view = window_.ViewRect();
  Bitmap frame(view.w, view.h);
  // Drawing leaves the viewport on the whole window, so the view is read at its place there.
  const SDL_Rect rect{view.x, view.y, view.w, view.h};
  if (SDL_RenderReadPixels(window_.Renderer(), &rect, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                           view.w * 4) != 0) {
    error = SDL_GetError();
    return false;
  }
  // The window has no alpha; what was read is opaque.
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  return SavePng(path, frame, error);
}

void SdlRenderer::Present() {
  const double began = SdlWindow::Seconds();
  SDL_RenderPresent(window_.Renderer());
  lastPresentSeconds_ = SdlWindow::Seconds() - began;
}

}  // namespace rw
