#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/render_backend.hpp"

struct SDL_Texture;  // declared only: SDL stays inside the render module

namespace rw {

class SdlWindow;

// Draws the draw list into the window with SDL's renderer (SDL_RenderGeometry), black bars
// around the letterboxed view.
class SdlRenderer final : public RenderBackend {
 public:
  explicit SdlRenderer(SdlWindow& window) : window_(window) {}
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(const DrawList& list) override;
  // Reads the view back from the frame being drawn, so it must come before Present.
  bool SaveFrame(const std::filesystem::path& path, std::string& error) override;
  void Present() override;
  // Textures are made and filled a band of rows at a time between frames; one that a frame
  // needs before it is full is finished there.
  void PrepareAhead(const BitmapPtr& bitmap) override;
  void WorkAhead(double seconds) override;

  // For benchmarks: the textures made from pictures so far (each one an upload) and the time
  // the last Present took.
  uint64_t TexturesMade() const { return texturesMade_; }
  double LastPresentSeconds() const { return lastPresentSeconds_; }

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<const Bitmap> source;
    int rowsFilled = 0;
  };
  // The texture of `bitmap`, made when missing, filled up to `rows` rows; null when SDL
  // cannot make it.
  CachedTexture* Texture(const Bitmap& bitmap, const BitmapPtr& owner, int rows);
  SDL_Texture* TextureFor(const BitmapPtr& bitmap);

  SdlWindow& window_;
  std::map<uint64_t, CachedTexture> textures_;
  std::deque<std::weak_ptr<const Bitmap>> ahead_;
  // Round joins turned into triangles, reused between frames.
  std::vector<Vertex> joinVertices_;
  std::vector<uint32_t> joinIndices_;
  uint64_t texturesMade_ = 0;
  double lastPresentSeconds_ = 0;
};

}  // namespace rw
