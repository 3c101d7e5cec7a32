/*
 * Turns the scene into a sorted draw list and hands it to the backend. LateFrame builds and draws,
 * noting the frame number; EndFrame has to follow it, since it uses that number to decide whether
 * a screenshot can be saved and whether to present. After presenting, short slices of time go to
 * pictures, textures and glyphs for later frames. The DrawArtAhead and DrawInterface walks go
 * through a subtree before it is shown, with a separate list that is not sent to the backend.
 * On-demand runs skip this preparation and draw only the frames asked for.
 */
#include "platform/render/render_system.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_context.hpp"
#include "platform/render/drawable.hpp"
#include "platform/render/geometry.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/scene_walk.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

RenderSystem::RenderSystem(Scene& scene, RenderBackend& backend, ImageCache* images,
                           TextRasterizer* text)
    : scene_(scene), cameras_(scene), backend_(backend), images_(images), text_(text) {
  // A second render system on the scene (a test's window beside its off-screen one) finds
  // the list already there and leaves it.
  if (!scene_.System<CameraList>()) cameraRegistration_ = scene_.Register(cameras_);
  // Not just the flag's default: this also sets up the image cache's growth drawing to suit the
  // backend.
  SetDrawOnDemand(false);
}

void RenderSystem::SetDrawOnDemand(bool on) {
  drawOnDemand_ = on;
  // Runs that draw only a picture now and then (headless tools) would draw it for nothing.
  if (images_) images_->SetDrawGrowthAhead(!on && backend_.DrawsFrames());
}

RenderSystem::~RenderSystem() = default;

// The scene's screen, or a default one when it has none. The fallback is static because a
// reference to it is returned.
const Screen& RenderSystem::ViewScreen() const {
  static const Screen kReference;
  const Screen* screen = scene_.System<Screen>();
  return screen ? *screen : kReference;
}

void RenderSystem::DrawArtAhead(const SceneObject& root, Vec2 cameraPosition,
                                float orthographicSize) {
  // Runs that draw only a picture now and then (headless tools) would draw it for nothing.
  if (!images_ || !backend_.DrawsFrames() || drawOnDemand_) return;
  const Screen& screen = ViewScreen();
  // The view comes from the arguments, not from the scene's camera, so a place can be prepared
  // before the camera gets there.
  const Affine2 worldToView = Camera::WorldToViewOf(cameraPosition, orthographicSize, screen);
  aheadList_.Reset(screen.Width(), screen.Height(), ColorRgba{0, 0, 0, 1});
  DrawContext context(aheadList_, screen, images_, text_);
  context.SetWorld(worldToView, Camera::PixelsPerUnitOf(orthographicSize, screen));
  context.SetDrawAhead(true);
  struct Walk {
    ImageCache& images;
    DrawContext& context;
    // Children are visited without asking whether they are active, unlike in BuildDrawList, so a
    // subtree that is still switched off gets its art too. Disabled components are passed over.
    void operator()(const SceneObject& object) {
      const Affine2& worldToView = context.WorldToView();
      for (const SpriteRenderer* sprite : object.GetComponents<SpriteRenderer>()) {
        if (!sprite->Enabled() || !sprite->GetSprite().IsImage()) continue;
        // The size has to be worked out with the same transform the sprite will be shown with: the
        // cache keeps drawings by size, and one made for another zoom may not serve.
        const Vec2 size = DrawContext::PictureSize(worldToView * sprite->SpriteToWorld());
        images.DrawAhead(sprite->GetSprite().image, size.x, size.y);
      }
      for (const TextMesh* text : object.GetComponents<TextMesh>())
        if (text->Enabled()) text->Draw(context);
      for (const ObjectRef& child : object.Children())
        if (const SceneObject* c = child.Get()) (*this)(*c);
    }
  } walk{*images_, context};
  walk(root);
}

void RenderSystem::DrawInterfaceArtAhead(const SceneObject& root) {
  if (images_) DrawInterfaceAhead(root, false);
}

void RenderSystem::DrawInterfaceGlyphsAhead(const SceneObject& root) {
  if (text_) DrawInterfaceAhead(root, true);
}

// Shared by the art and glyph passes. No world transform is set, because drawables in world space
// are skipped.
void RenderSystem::DrawInterfaceAhead(const SceneObject& root, bool glyphsOnly) {
  if (!backend_.DrawsFrames() || drawOnDemand_) return;
  const Screen& screen = ViewScreen();
  aheadList_.Reset(screen.Width(), screen.Height(), ColorRgba{0, 0, 0, 1});
  DrawContext context(aheadList_, screen, images_, text_);
  context.SetDrawAhead(true);
  context.SetGlyphsOnly(glyphsOnly);
  struct Walk {
    DrawContext& context;
    void operator()(const SceneObject& object) {
      for (const auto& component : object.Components()) {
        const auto* drawable = dynamic_cast<const Drawable*>(component.get());
        if (drawable && component->Enabled() && drawable->DrawSpace() == Drawable::Space::Screen)
          drawable->Draw(context);
      }
      for (const ObjectRef& child : object.Children())
        if (const SceneObject* c = child.Get()) (*this)(*c);
    }
  } walk{context};
  walk(root);
}

// Collects the enabled drawables of active objects, sorts them and draws them in that order.
// Without a main camera the background is black and world drawables are left out, while screen
// ones are still drawn.
void RenderSystem::BuildDrawList(DrawList& list) {
  const Screen& screen = ViewScreen();
  const Camera* camera = Camera::Main(scene_);
  list.Reset(screen.Width(), screen.Height(),
             camera ? camera->BackgroundColor() : ColorRgba{0, 0, 0, 1});

  items_.clear();
  uint32_t sequence = 0;
  auto collect = [&](const SceneObject& object) {
    for (const auto& component : object.Components()) {
      if (!component->Enabled()) continue;
      const auto* drawable = dynamic_cast<const Drawable*>(component.get());
      if (!drawable) continue;
      const bool screenSpace = drawable->DrawSpace() == Drawable::Space::Screen;
      if (!screenSpace && !camera) continue;
      items_.push_back(
          {drawable, screenSpace, drawable->SortingOrder(), object.Position().z, sequence++});
    }
  };
  ForEachActiveObject(scene_, collect);

  // The sequence numbers differ, so the order is total: a plain sort, which needs no
  // buffer of its own, keeps it.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // World items come before screen items, so the interface covers the scene whatever the sorting
    // orders are. Lower orders are drawn first. Within one order, world items go from large z to
    // small: at z 5 and z 1, the one at 5 is drawn first and the one at 1 covers it. Remaining
    // ties keep the order of the scene walk.
    if (a.screen != b.screen) return !a.screen;
    if (a.order != b.order) return a.order < b.order;
    if (!a.screen && a.z != b.z) return a.z > b.z;
    return a.sequence < b.sequence;
  });

  DrawContext context(list, screen, images_, text_);
  if (camera) context.SetWorld(camera->WorldToView(), camera->PixelsPerUnit());
  for (const Item& item : items_) item.drawable->Draw(context);
  if (debugOverlay_) DrawDebugOverlay(list, camera);
}

// Runs after the sorted items, so its shapes lie on top of them. It needs both a shape source in
// the scene and a camera to place the shapes with.
void RenderSystem::DrawDebugOverlay(DrawList& list, const Camera* camera) {
  const DebugShapeSource* source = scene_.System<DebugShapeSource>();
  if (!source || !camera) return;
  debugShapes_.Clear();
  source->CollectDebugShapes(debugShapes_);
  const Affine2 toView = camera->WorldToView();
  const float ppu = camera->PixelsPerUnit();
  const ColorRgba solid{0.25f, 1, 0.35f, 0.9f}, sensor{1, 0.85f, 0.1f, 0.9f},
      off{0.6f, 0.6f, 0.6f, 0.6f};
  const ColorRgba ray{0.2f, 0.85f, 1, 0.9f}, hit{1, 0.2f, 0.2f, 1}, contact{1, 0.25f, 0.9f, 1};
  // Disabled wins over sensor: a disabled sensor is grey, not yellow.
  auto pick = [&](bool isSensor, bool enabled) {
    return !enabled ? off : isSensor ? sensor : solid;
  };
  std::vector<Vec2> pts;
  for (const auto& o : debugShapes_.outlines) {
    pts.clear();
    for (Vec2 p : o.points) pts.push_back(toView.Apply(p));
    geometry::StrokeLines(list, pts, o.closed, 2, pick(o.sensor, o.enabled));
  }
  for (const auto& c : debugShapes_.circles) {
    // The shape is scaled by the diameter, so a radius of 3 gives a scale of 6.
    geometry::ShapeOutline(Sprite::Shape(SpriteShape::Circle),
                           toView * Affine2::FromTrs(c.centre, 0, {c.radius * 2, c.radius * 2}),
                           pts);
    geometry::StrokeLines(list, pts, true, 2, pick(c.sensor, c.enabled));
  }
  // Takes a point already in view space and a radius in view pixels, so dots keep their size at
  // any zoom.
  auto dot = [&](Vec2 viewPoint, float radius, ColorRgba color) {
    geometry::ShapeOutline(Sprite::Shape(SpriteShape::Circle),
                           Affine2::FromTrs(viewPoint, 0, {radius * 2, radius * 2}), pts);
    geometry::FillOutline(list, viewPoint, pts, color);
  };
  for (const auto& r : debugShapes_.rays) {
    const Vec2 a = toView.Apply(r.from), b = toView.Apply(r.to);
    if (r.hit) {
      const Vec2 h = toView.Apply(r.hitPoint);
      // A ray that hit is split at the hit point: full strength up to it, then thinner and fainter
      // over the stretch it would have covered.
      const Vec2 near[2] = {a, h}, far[2] = {h, b};
      geometry::StrokeLines(list, near, false, 1.5f, ray);
      geometry::StrokeLines(list, far, false, 1, ColorRgba{ray.r, ray.g, ray.b, 0.3f});
      dot(h, 4, hit);
    } else {
      const Vec2 line[2] = {a, b};
      geometry::StrokeLines(list, line, false, 1.5f, ray);
    }
  }
  for (const auto& c : debugShapes_.contacts) {
    const Vec2 p = toView.Apply(c.point);
    dot(p, 4, c.sensor ? sensor : contact);
    if (c.normal.LengthSquared() > 0) {
      // Dividing by the pixels per unit cancels the camera's scale. At 48 pixels per unit a normal
      // of length 1 is drawn 24 / 48 = 0.5 units long, which is 24 pixels on screen.
      const Vec2 line[2] = {p, toView.Apply(c.point + c.normal * (24 / ppu))};
      geometry::StrokeLines(list, line, false, 1.5f, contact);
    }
  }
}

// A shot with frame 0 wants whichever frame comes next; other shots want their own number.
bool RenderSystem::FrameWanted(uint64_t frame) const {
  if (!drawOnDemand_ || drawRequested_) return true;
  return std::any_of(shots_.begin(), shots_.end(),
                     [&](const Shot& shot) { return shot.frame == 0 || shot.frame == frame; });
}

void RenderSystem::LateFrame() {
  const uint64_t frame = scene_.Clock().frameCount;
  if (!backend_.DrawsFrames() || !FrameWanted(frame)) return;
  // Cleared only once a frame is really being drawn, so a request made while the backend draws
  // nothing stays pending.
  drawRequested_ = false;
  BuildDrawList(list_);
  backend_.Draw(list_);
  drawnFrame_ = frame;
}

void RenderSystem::EndFrame() {
  const uint64_t frame = scene_.Clock().frameCount;
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (it->frame > frame) {
      ++it;
      continue;
    }
    std::string error;
    bool saved = false;
    // A shot for frame 10 still waiting at frame 12 fails here, as its picture is gone. A backend
    // that draws no frames passes the second test on purpose: SaveFrame then gives its own reason.
    if (it->frame != 0 && it->frame < frame)
      error = "frame " + std::to_string(it->frame) + " had already run";
    else if (drawnFrame_ != frame && backend_.DrawsFrames())
      error = "no frame was drawn";
    else
      saved = backend_.SaveFrame(it->path, error);
    if (saved) {
      ++savedScreenshots_;
      log::Lifecycle("screenshot: saved frame " + std::to_string(frame) + " to " +
                     it->path.string());
    } else {
      ++failedScreenshots_;
      log::Error("screenshot: cannot save " + it->path.string() + ": " + error);
    }
    // A due shot is dropped whether it was saved or not, so a failure is counted and logged once
    // and not tried again.
    it = shots_.erase(it);
  }
  // The text cache ages by drawn frames, so skipped frames do not empty it.
  if (drawnFrame_ != frame) return;
  if (text_) text_->EndFrame();
  // Comes after the screenshots, because a window's drawn picture need not survive being
  // presented.
  backend_.Present();
  if (!drawOnDemand_) WorkAhead();
}

void RenderSystem::WorkAhead() {
  // Between frames, so that it delays no present, in slices that keep the frame well inside
  // the time a frame may take on the main thread: each piece of work starts only while its
  // slice lasts (a picture's thread ended, a band of a texture, a glyph).
  constexpr double kCollectSeconds = 0.1e-3, kUploadSeconds = 0.2e-3, kTextSeconds = 0.2e-3;
  readyAhead_.clear();
  if (images_) images_->CollectDrawnAhead(readyAhead_, kCollectSeconds);
  for (const BitmapPtr& bitmap : readyAhead_) backend_.PrepareAhead(bitmap);
  // The list is used again for the text pictures; without clearing it the images would be passed
  // to PrepareAhead twice.
  readyAhead_.clear();
  backend_.WorkAhead(kUploadSeconds);
  if (text_) text_->WorkAhead(kTextSeconds, readyAhead_);
  for (const BitmapPtr& bitmap : readyAhead_) backend_.PrepareAhead(bitmap);
}

std::vector<std::filesystem::path> RenderSystem::PendingScreenshots() const {
  std::vector<std::filesystem::path> paths;
  for (const Shot& shot : shots_) paths.push_back(shot.path);
  return paths;
}

// Frame 0 marks the shot as due at the next EndFrame.
void RenderSystem::RequestScreenshot(std::filesystem::path path) {
  shots_.push_back({std::move(path), 0});
}

void RenderSystem::ScheduleScreenshot(std::filesystem::path path, uint64_t frame) {
  // Raised to at least 1, because 0 would turn a scheduled shot into one for the next frame.
  shots_.push_back({std::move(path), std::max<uint64_t>(frame, 1)});
}

}  // namespace rw
