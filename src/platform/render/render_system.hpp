#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/frame/frame_loop.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/debug_shapes.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/system_registration.hpp"

namespace rw {

class Scene;
class SceneObject;
class Drawable;
class RenderBackend;
class ImageCache;
class TextRasterizer;

// Draws what the frame's logic left: after updates, tasks and tweens it walks the live
// scene, collects every active drawable into one draw list (world through the main camera,
// then the interface canvas, then the debug overlay when on) and hands it to the backend.
// Add it to the frame loop after every system that moves things.
class RenderSystem final : public FrameSystem {
 public:
  // Registers the scene's camera list (see CameraList) for as long as it lives.
  RenderSystem(Scene& scene, RenderBackend& backend, ImageCache* images = nullptr,
               TextRasterizer* text = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void LateFrame() override;
  // Saves the screenshots due in this frame, then presents.
  void EndFrame() override;

  // Saves the picture of the frame now running once it is drawn (of the next frame when
  // called between frames).
  void RequestScreenshot(std::filesystem::path path);
  // Saves the picture of frame `frame` (the first frame is 1).
  void ScheduleScreenshot(std::filesystem::path path, uint64_t frame);
  // Screenshots that could not be saved so far (each was logged).
  int FailedScreenshots() const { return failedScreenshots_; }
  int SavedScreenshots() const { return savedScreenshots_; }
  // Screenshots asked for frames that have not run yet.
  std::vector<std::filesystem::path> PendingScreenshots() const;

  // Draws only the frames that something reads (headless runs): one with a screenshot due, or
  // one asked for with RequestDrawnFrame. The logic runs the same either way.
  void SetDrawOnDemand(bool on);
  bool DrawOnDemand() const { return drawOnDemand_; }
  // Asks for the frame now running (the next one when called between frames) to be drawn,
  // for a reader of the picture or the draw list; once per frame it wants.
  void RequestDrawnFrame() { drawRequested_ = true; }
  // The number of the frame drawn last (0 before the first).
  uint64_t DrawnFrame() const { return drawnFrame_; }

  // The overlay of collider outlines, rays and contacts (from the scene's DebugShapeSource).
  bool DebugOverlay() const { return debugOverlay_; }
  void SetDebugOverlay(bool on) { debugOverlay_ = on; }

  // Draws ahead, off the main thread, the art of the world sprites under `root` (inactive ones
  // and templates too) at the size a main camera at `cameraPosition` with `orthographicSize`
  // shows them, so the frame that first shows them does not wait for it (see
  // ImageCache::DrawAhead). For screens that come next: a stage's result panels, the next
  // stage.
  void DrawArtAhead(const SceneObject& root, Vec2 cameraPosition, float orthographicSize);
  // The same for the interface drawables under `root` (inactive ones too) at their layout.
  void DrawInterfaceArtAhead(const SceneObject& root);
  // The fonts and glyphs of the interface texts under `root` (inactive ones too) at their
  // layout, drawn once nothing else waits (TextRasterizer::DrawGlyphsAhead): for texts that
  // change from one showing to the next, such as an ad's network name and countdown, whose
  // bitmaps cannot be rendered ahead.
  void DrawInterfaceGlyphsAhead(const SceneObject& root);

  // Builds the frame's draw list without drawing it (tests, benchmarks).
  void BuildDrawList(DrawList& out);
  const DrawList& LastDrawList() const { return list_; }

 private:
  struct Item {
    const Drawable* drawable;
    bool screen;
    int order;
    float z;
    uint32_t sequence;  // depth-first scene order
  };
  const Screen& ViewScreen() const;
  bool FrameWanted(uint64_t frame) const;
  void DrawDebugOverlay(DrawList& list, const Camera* camera);
  void DrawInterfaceAhead(const SceneObject& root, bool glyphsOnly);
  // What was drawn ahead and finished: textures made and texts rendered, a little a frame.
  void WorkAhead();

  Scene& scene_;
  CameraList cameras_;
  RenderBackend& backend_;
  ImageCache* images_;
  TextRasterizer* text_;
  DrawList list_;
  DrawList aheadList_;  // what drawing ahead leaves, thrown away
  std::vector<BitmapPtr> readyAhead_;
  std::vector<Item> items_;
  DebugShapes debugShapes_;
  bool debugOverlay_ = false;
  SystemRegistration cameraRegistration_;
  bool drawOnDemand_ = false;
  bool drawRequested_ = false;
  uint64_t drawnFrame_ = 0;
  struct Shot {
    std::filesystem::path path;
    uint64_t frame = 0;  // 0: the next frame drawn
  };
  std::vector<Shot> shots_;
  int failedScreenshots_ = 0;
  int savedScreenshots_ = 0;
};

}  // namespace rw
