#pragma once

#include <memory>

#include "platform/render/bitmap.hpp"
#include "platform/render/render_backend.hpp"

namespace rw {

// Draws into an RGBA buffer in memory on the CPU: headless runs, tools and tests.
class SoftwareRenderer final : public RenderBackend {
 public:
  SoftwareRenderer();
  ~SoftwareRenderer() override;
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  void Draw(const DrawList& list) override;
  bool SaveFrame(const std::filesystem::path& path, std::string& error) override;
  const Bitmap& Frame() const { return frame_; }

 private:
  void Clear(ColorRgba color);
  void DrawBatch(const rw::DrawBatch& batch);
  void DrawJoin(const RoundJoin& join);
  struct UprightQuad;
  void DrawUprightQuad(const UprightQuad& quad, const Bitmap& texture);

  Bitmap frame_;
  bool opaqueFrame_ = true;
  // Upright pictures resampled at the place and size they were drawn, kept for the frames
  // that draw them the same way again.
  struct Pictures;
  std::unique_ptr<Pictures> pictures_;
};

}  // namespace rw
