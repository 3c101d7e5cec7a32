#pragma once

#include <filesystem>
#include <string>

#include "platform/render/draw_list.hpp"

namespace rw {

// What draws a frame's draw list: the window (SDL), an off-screen buffer (headless runs that
// save frames) or nothing at all.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // False when this backend keeps no pictures, so the scene walk can be skipped.
  virtual bool DrawsFrames() const { return true; }
  // Draws a whole frame.
  virtual void Draw(const DrawList& list) = 0;
  // Saves the last drawn frame as a PNG; false with a reason when it cannot.
  virtual bool SaveFrame(const std::filesystem::path& path, std::string& error) = 0;
  // Shows the drawn frame (the window waits for the display here).
  virtual void Present() {}
  // Readies between frames what drawing `bitmap` will take (the window's texture), so the
  // frame that first shows it does not pay for it; WorkAhead does the work.
  virtual void PrepareAhead(const BitmapPtr& bitmap) { (void)bitmap; }
  // Spends about `seconds` on what PrepareAhead asked for, in small pieces.
  virtual void WorkAhead(double seconds) { (void)seconds; }
};

// Headless runs that save no pictures.
class NullRenderer final : public RenderBackend {
 public:
  bool DrawsFrames() const override { return false; }
  void Draw(const DrawList&) override {}
  bool SaveFrame(const std::filesystem::path&, std::string& error) override {
    error = "this run draws no frames (the null renderer)";
    return false;
  }
};

}  // namespace rw
