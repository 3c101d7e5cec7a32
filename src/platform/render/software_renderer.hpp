#pragma once

#include "platform/render/bitmap.hpp"
#include "platform/render/render_backend.hpp"

namespace rw {

// Draws into an RGBA buffer in memory on the CPU: headless runs, tools and tests.
class SoftwareRenderer final : public RenderBackend {
 public:
  void Draw(const DrawList& list) override;
  bool SaveFrame(const std::filesystem::path& path, std::string& error) override;
  const Bitmap& Frame() const { return frame_; }

 private:
  void Clear(ColorRgba color);
  void DrawBatch(const rw::DrawBatch& batch);
  void DrawJoin(const RoundJoin& join);

  Bitmap frame_;
  bool opaqueFrame_ = true;
};

}  // namespace rw
