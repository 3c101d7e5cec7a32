// One rendered frame of a stage-sized scene at 540x960 with the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "game/scene_conventions.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/png_io.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screen.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/render/sdl_window.hpp"
#include "platform/render/software_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/render/text_mesh.hpp"
#include "platform/render/text_rasterizer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/local/window_ad_presenter.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "screen_tour.hpp"

namespace {

// 100 obstacles and pins, 10 moving gimmicks, a 50-point rope, the hand, a caption and the
// in-game HUD (level text and three buttons with labels).
struct StageScene {
  // Member order matters: render is built from references and pointers to the scene, backend,
  // images and text, so it comes after them here and is destroyed before them.
  rw::Scene scene;
  rw::Screen screen;
  rw::ImageCache images;
  rw::TextRasterizer text;
  rw::SoftwareRenderer backend;
  rw::RenderSystem render{scene, backend, &images, &text};

  StageScene() {
    scene.SetSystem(&screen);
    rw::ObjectRef cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<rw::Camera>();

    rw::ObjectRef stage = scene.CreateObject("Stage");
    for (int i = 0; i < 100; ++i) {
      rw::ObjectRef o = scene.CreateObject("Obstacle" + std::to_string(i), stage);
      // The obstacles form a 10 by 10 grid: i % 10 is the column and the integer division i / 10
      // the row. Obstacle 37 is column 7, row 3, at x = -2.5 + 3.85 = 1.35 and y = -4 + 2.55 =
      // -1.45.
      o->SetPosition(
          {-2.5f + static_cast<float>(i % 10) * 0.55f, -4 + static_cast<float>(i / 10) * 0.85f, 0});
      // The product is taken before the remainder, so obstacle 6 turns by 102 % 90 = 12 degrees.
      // The angles look scattered but are the same on every run, which keeps timings comparable.
      o->SetEulerAngles({0, 0, static_cast<float>(i * 17 % 90)});
      auto& s = o->AddComponent<rw::SpriteRenderer>();
      s.SetSprite(
          rw::Sprite::Shape(i % 3 == 0 ? rw::SpriteShape::Circle : rw::SpriteShape::RoundedBox));
      s.SetSize({0.4f, 0.3f});
      s.SetColor({0.2f + static_cast<float>(i % 5) * 0.15f, 0.5f, 0.8f, 1});
    }
    for (int i = 0; i < 10; ++i) {
      rw::ObjectRef o = scene.CreateObject("Gimmick" + std::to_string(i), stage);
      o->SetPosition({-2 + static_cast<float>(i) * 0.45f, 3.5f, 0});
      auto& s = o->AddComponent<rw::SpriteRenderer>();
      s.SetSprite(rw::Sprite::Shape(i % 2 ? rw::SpriteShape::Star : rw::SpriteShape::Polygon));
      s.SetSize({0.6f, 0.6f});
      // Sorting orders are spaced by layer: gimmicks 1 and the rope 2 here, then 10 to 12 for the
      // panel of BusyScene and 100 for its curtain canvas. Something new between stage and panel
      // has 3 to 9 to use.
      s.SetSortingOrder(1);
    }
    auto& rope = scene.CreateObject("Rope", stage)->AddComponent<rw::LineRenderer>();
    // The count is set before the points are written, so that indices 0 to 49 exist. The points
    // climb from y = -4 to 3.84 while x swings between -2 and 2, about 12.6 points to a full
    // swing.
    rope.SetPositionCount(50);
    for (int i = 0; i < 50; ++i)
      rope.SetPosition(
          i, {std::sin(static_cast<float>(i) * 0.5f) * 2, -4 + static_cast<float>(i) * 0.16f, 0});
    rope.SetStartWidth(0.08f);
    rope.SetEndWidth(0.08f);
    rope.SetNumCornerVertices(50);
    rope.SetSortingOrder(2);
    rw::ObjectRef hand = scene.CreateObject("Hand", stage);
    hand->SetPosition({1, 3.8f, 0});
    hand->AddComponent<rw::SpriteRenderer>().SetSprite(rw::Sprite::Shape(rw::SpriteShape::Circle));
    auto& caption = scene.CreateObject("Caption", stage)->AddComponent<rw::TextMesh>();
    caption.SetText("Clear!");

    rw::ObjectRef canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<rw::Canvas>();
    // Both anchors and the pivot sit at the same corner of the canvas, so the position is a plain
    // offset from that corner and the size delta is the full size of the element.
    auto element = [&](const std::string& name, rw::Vec2 at, rw::Vec2 size) {
      rw::ObjectRef o = scene.CreateObject(name, canvas);
      auto& r = o->AddComponent<rw::RectTransform>();
      r.SetAnchorMin({0, 0});
      r.SetAnchorMax({0, 0});
      r.SetPivot({0, 0});
      r.SetAnchoredPosition(at);
      r.SetSizeDelta(size);
      return o;
    };
    element("LevelText", {170, 20}, {200, 50})->AddComponent<rw::Text>().SetText("LEVEL 12");
    const char* labels[] = {"LIST", "SKIP", "HINT"};
    for (int i = 0; i < 3; ++i) {
      // The buttons are 140 wide and start 180 apart, at x = 20, 200 and 380. The last one ends at
      // 520, inside the 540 pixel width, with gaps of 40 between them.
      rw::ObjectRef b = element(labels[i], {20 + static_cast<float>(i) * 180, 860}, {140, 70});
      b->AddComponent<rw::Image>().SetSprite(rw::Sprite::Shape(rw::SpriteShape::RoundedBox));
      b->AddComponent<rw::Button>();
      // The label is a sibling of its button under the canvas, not a child, and gets the same
      // rectangle. Moving a button therefore means moving its label too.
      element(std::string(labels[i]) + "Label", {20 + static_cast<float>(i) * 180, 860}, {140, 70})
          ->AddComponent<rw::Text>()
          .SetText(labels[i]);
    }
  }
};

// The stage under a result panel (world-space, as the stage templates carry it) and the
// fade curtain half way: everything a busy screen puts on top of the stage.
struct BusyScene : StageScene {
  // The base constructor has already filled the scene, so this only adds objects to it, and the
  // inherited render member draws the stage and the additions together.
  BusyScene() {
    rw::ObjectRef panel = scene.CreateObject("SuccessPanel");
    // The camera stands at z = -10 and the stage at 0, so z = -1 puts the panel between them.
    panel->SetPosition({0, 0.5f, -1});
    auto& back = panel->AddComponent<rw::SpriteRenderer>();
    back.SetSprite(rw::Sprite::Shape(rw::SpriteShape::RoundedBox));
    back.SetSize({4.4f, 5});
    back.SetColor({1, 1, 1, 1});
    back.SetSortingOrder(10);
    auto& title = scene.CreateObject("Title", panel)->AddComponent<rw::TextMesh>();
    title.SetText("STAGE CLEAR");
    title.SetColor({0.1f, 0.2f, 0.4f, 1});
    title.SetSortingOrder(11);
    for (int i = 0; i < 3; ++i) {
      rw::ObjectRef star = scene.CreateObject("Star" + std::to_string(i), panel);
      // Positions are relative to the panel: x = -1.2, 0 and 1.2. Stars 0.9 wide at steps of 1.2
      // leave gaps of 0.3.
      star->SetLocalPosition({-1.2f + static_cast<float>(i) * 1.2f, 1.2f, 0});
      auto& s = star->AddComponent<rw::SpriteRenderer>();
      s.SetSprite(rw::Sprite::Shape(rw::SpriteShape::Star));
      s.SetSize({0.9f, 0.9f});
      s.SetColor({1, 0.8f, 0.1f, 1});
      s.SetSortingOrder(11);
    }
    const char* labels[] = {"NEXT", "REPLAY", "LIST"};
    for (int i = 0; i < 3; ++i) {
      rw::ObjectRef b = scene.CreateObject(labels[i], panel);
      b->SetLocalPosition({0, -0.4f - static_cast<float>(i) * 0.9f, 0});
      auto& s = b->AddComponent<rw::SpriteRenderer>();
      s.SetSprite(rw::Sprite::Shape(rw::SpriteShape::RoundedBox));
      s.SetSize({3, 0.7f});
      s.SetColor({0.3f, 0.6f, 0.9f, 1});
      s.SetSortingOrder(11);
      // Here the label is a child of its button, unlike in the HUD, and its order 12 is above the
      // button's 11, which is above the panel's 10.
      auto& label =
          scene.CreateObject(std::string(labels[i]) + "Label", b)->AddComponent<rw::TextMesh>();
      label.SetText(labels[i]);
      label.SetSortingOrder(12);
    }
    rw::ObjectRef curtainCanvas = scene.CreateObject("CurtainCanvas");
    curtainCanvas->AddComponent<rw::Canvas>().SetSortingOrder(100);
    rw::ObjectRef curtain = scene.CreateObject("Curtain", curtainCanvas);
    auto& r = curtain->AddComponent<rw::RectTransform>();
    // Anchors in opposite corners with a zero size delta stretch the curtain over the whole
    // canvas, whatever its size. At half alpha it has to be blended with what lies beneath instead
    // of replacing it.
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    curtain->AddComponent<rw::Image>().SetColor({0, 0, 0, 0.5f});
  }
};

// The scene walk and tessellation into the draw list.
void BM_BuildDrawList(benchmark::State& state) {
  // Scene and list are made outside the loop, so setting them up is not timed. Nothing in the
  // scene changes between iterations, so the triangle count read after the loop holds for each of
  // them.
  StageScene s;
  rw::DrawList list;
  for (auto _ : state) {
    s.render.BuildDrawList(list);
    benchmark::DoNotOptimize(list.TriangleCount());
  }
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// Rasterising that list into the 540x960 buffer.
void BM_SoftwareRaster(benchmark::State& state) {
  StageScene s;
  rw::DrawList list;
  // The list is built once, before the loop, which leaves only the raster work in the measured
  // time.
  s.render.BuildDrawList(list);
  for (auto _ : state) {
    s.backend.Draw(list);
    benchmark::DoNotOptimize(s.backend.Frame().rgba.data());
  }
}
BENCHMARK(BM_SoftwareRaster)->Unit(benchmark::kMicrosecond);

// One whole rendered frame: walk, tessellate, rasterise.
void BM_RenderFrame540x960(benchmark::State& state) {
  StageScene s;
  s.render.LateFrame();  // the buffers grow on the first frame
  // Read after the warm-up frame, so the counter leaves out the growth of the buffers. The
  // difference is divided by the iterations: 600 allocations over 300 frames would show as 2.
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) {
    s.render.LateFrame();
    benchmark::DoNotOptimize(s.backend.Frame().rgba.data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(rw::bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderFrame540x960)->Unit(benchmark::kMicrosecond);

// SDL's own software renderer on a 540x960 surface, drawing a draw list as the window does
// (SDL_RenderGeometryRaw per batch), to weigh it against the hand-written raster.
class SdlSoftwareTarget {
 public:
  // Uploads the textures of this list up front, so that Draw does not pay for it. Draw must be
  // given a list with the same textures: an id not seen here would look up as a null texture and
  // its batch would be drawn without a picture.
  explicit SdlSoftwareTarget(const rw::DrawList& list) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what the texture
    // upload and the copy in Save rely on.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    // If the surface or the renderer cannot be made, renderer_ stays null and Ok() returns false.
    // Callers check that before Draw or Save, which use the pointers unchecked.
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) return;
    for (const rw::DrawBatch& batch : list.Batches()) {
      // Several batches may share a texture, so it is uploaded once per id. Batches without one
      // need no entry, since Draw passes null for them.
      if (!batch.texture || textures_.count(batch.texture->id)) continue;
      SDL_Texture* t =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                            batch.texture->width, batch.texture->height);
      // The last argument is the length of a row in bytes, four for each pixel: a picture 256 wide
      // has rows of 1024.
      SDL_UpdateTexture(t, nullptr, batch.texture->rgba.data(), batch.texture->width * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      textures_[batch.texture->id] = t;
    }
  }
  ~SdlSoftwareTarget() {
    // The order is needed: textures belong to the renderer, and destroying the renderer would free
    // them first, while the renderer draws into the surface, which therefore goes last. The null
    // checks cover a constructor that stopped early.
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The class owns raw SDL handles, so a copy would free them a second time.
  SdlSoftwareTarget(const SdlSoftwareTarget&) = delete;
  SdlSoftwareTarget& operator=(const SdlSoftwareTarget&) = delete;

  bool Ok() const { return renderer_ != nullptr; }
  void Draw(const rw::DrawList& list) {
    const rw::ColorRgba c = list.ClearColor();
    SDL_SetRenderDrawColor(renderer_, rw::ToByte(c.r), rw::ToByte(c.g), rw::ToByte(c.b), 255);
    SDL_RenderClear(renderer_);
    for (const rw::DrawBatch& batch : list.Batches()) {
      const rw::Vertex* v = batch.vertices.data();
      // SDL reads positions, colours and texture coordinates straight out of the vertex array,
      // stepping by the size of a whole vertex. This depends on the layout of rw::Vertex: x and y
      // must be adjacent floats, likewise u and v, and the colour four bytes starting at r.
      constexpr int stride = sizeof(rw::Vertex);
      SDL_RenderGeometryRaw(renderer_, batch.texture ? textures_[batch.texture->id] : nullptr,
                            &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->r), stride, &v->u,
                            stride, static_cast<int>(batch.vertices.size()), batch.indices.data(),
                            static_cast<int>(batch.indices.size()), sizeof(uint32_t));
    }
    // SDL queues render commands, so without the flush a call could return before its pixels are
    // drawn, and both the timing and the saved picture would be wrong.
    SDL_RenderFlush(renderer_);
    benchmark::DoNotOptimize(surface_->pixels);
  }
  void Save(const char* path) const {
    rw::Bitmap frame(540, 960);
    // One copy takes all rows, which works because a row of 540 four-byte pixels fills its 2160
    // bytes with no padding. Another pixel format or width could need a copy row by row.
    std::memcpy(frame.rgba.data(), surface_->pixels, frame.rgba.size());
    std::string error;
    rw::SavePng(path, frame, error);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<uint64_t, SDL_Texture*> textures_;
};

// SceneT needs a render member that can build a draw list. The list comes from the game's own
// tessellation, so SDL is timed on the same triangles as the hand-written raster.
template <class SceneT>
void SdlSoftwareRaster(benchmark::State& state) {
  SceneT s;
  rw::DrawList list;
  s.render.BuildDrawList(list);
  SdlSoftwareTarget sdl(list);
  if (!sdl.Ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) sdl.Draw(list);
  // Saved after the loop, outside the timing. Both benchmarks built on this template write to the
  // same path, so the picture left there is from the one that ran last.
  if (const char* path = std::getenv("ROPEWRAP_SDL_SOFTWARE_PNG")) sdl.Save(path);
}
void BM_SdlSoftwareRasterStage(benchmark::State& state) {
  SdlSoftwareRaster<StageScene>(state);
}
BENCHMARK(BM_SdlSoftwareRasterStage)->Unit(benchmark::kMicrosecond);
void BM_SdlSoftwareRasterBusy(benchmark::State& state) {
  SdlSoftwareRaster<BusyScene>(state);
}
BENCHMARK(BM_SdlSoftwareRasterBusy)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread, so waiting and the work of other threads are left out. Only the
// difference between two readings means anything.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A real screen of the game (the title, a stage as its play begins, a result panel, the stage
// list, the interstitial), its draw list rasterised in the 540x960 buffer. `sdl_us` is SDL's
// software renderer on the same list, measured in the same run (median of its draws);
// `first_us` the frame of a new renderer (nothing resampled yet: a single screenshot);
// `textured_px` the area its pictures cover, off the view included. ROPEWRAP_SCREEN_PNG_DIR
// saves both pictures there.
void BM_RealScreen(benchmark::State& state, const std::string& name) {
  // The pointer is used long after the search loop, so RealScreens() has to return a list that
  // stays alive and unchanged, not a temporary.
  const rw::bench::TourScreen* screen = nullptr;
  for (const rw::bench::TourScreen& s : rw::bench::RealScreens())
    if (s.name == name) screen = &s;
  if (!screen) {
    state.SkipWithError(("not reached: " + rw::bench::TourError()).c_str());
    return;
  }
  rw::SoftwareRenderer backend;
  // An untimed first draw, so that the loop and the allocation count see only repeated frames. The
  // cost of a first frame is measured separately below.
  backend.Draw(screen->list);
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) {
    backend.Draw(screen->list);
    benchmark::DoNotOptimize(backend.Frame().rgba.data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(rw::bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
  // A first frame, with nothing resampled yet: what a single screenshot costs.
  std::vector<double> firstTimes;
  for (int i = 0; i < 5; ++i) {
    rw::SoftwareRenderer fresh;
    // The clock starts after the renderer is constructed, so only its first draw counts.
    const double t0 = ThreadSeconds();
    fresh.Draw(screen->list);
    firstTimes.push_back(ThreadSeconds() - t0);
  }
  // Puts the median of the five times at index 2 without a full sort. For 9, 4, 5, 4 and 6 that is
  // 5, so one slow run does not shift the result.
  std::nth_element(firstTimes.begin(), firstTimes.begin() + 2, firstTimes.end());
  state.counters["first_us"] = firstTimes[2] * 1e6;
  SdlSoftwareTarget sdl(screen->list);
  if (!sdl.Ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<double> sdlTimes;
  // A point on the thread's CPU clock, not a duration: the draws below may use 0.2 s from here.
  const double budget = ThreadSeconds() + 0.2;
  // Takes at least 5 draws, then goes on until the budget is spent or 200 are done. At 10 ms a
  // draw that gives about 20 samples, at 0.5 ms it stops at 200 after 0.1 s, and at 100 ms it
  // still takes 5.
  do {
    const double t0 = ThreadSeconds();
    sdl.Draw(screen->list);
    sdlTimes.push_back(ThreadSeconds() - t0);
  } while (sdlTimes.size() < 5 || (ThreadSeconds() < budget && sdlTimes.size() < 200));
  std::nth_element(sdlTimes.begin(), sdlTimes.begin() + sdlTimes.size() / 2, sdlTimes.end());
  state.counters["sdl_us"] = sdlTimes[sdlTimes.size() / 2] * 1e6;
  double textured = 0;
  for (const rw::DrawBatch& batch : screen->list.Batches()) {
    if (!batch.texture) continue;
    // Writing the bound as i + 2 < size avoids the wrap-around that size - 2 would give on an
    // empty index list.
    for (size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
      const rw::Vertex& a = batch.vertices[batch.indices[i]];
      const rw::Vertex& b = batch.vertices[batch.indices[i + 1]];
      const rw::Vertex& c = batch.vertices[batch.indices[i + 2]];
      // Half the cross product of two edges is the triangle's area, and the absolute value accepts
      // either winding. Corners (0,0), (4,0) and (0,3) give 12 / 2 = 6. Overlapping pictures are
      // each counted, so the sum can exceed the 518,400 pixels of the frame.
      textured += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
  }
  state.counters["textured_px"] = textured;
  state.counters["triangles"] = static_cast<double>(screen->list.TriangleCount());
  if (const char* dir = std::getenv("ROPEWRAP_SCREEN_PNG_DIR")) {
    std::string error;
    rw::SavePng(std::string(dir) + "/" + name + ".png", backend.Frame(), error);
    sdl.Save((std::string(dir) + "/" + name + "-sdl.png").c_str());
  }
}
// The names come from a function, so the BENCHMARK macro cannot list them; this initialiser
// registers them before main starts. RealScreenNames() therefore runs during static initialisation
// and must not depend on globals of other source files. The value itself is never read.
[[maybe_unused]] const bool kRealScreensRegistered = [] {
  for (const std::string& name : rw::bench::RealScreenNames())
    benchmark::RegisterBenchmark(("BM_RealScreen/" + name).c_str(), BM_RealScreen, name)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

// One whole frame of the busy screen.
void BM_RenderBusyFrame(benchmark::State& state) {
  BusyScene s;
  s.render.LateFrame();
  const uint64_t before = rw::bench::AllocationCount();
  for (auto _ : state) {
    s.render.LateFrame();
    benchmark::DoNotOptimize(s.backend.Frame().rgba.data());
  }
  state.counters["triangles"] = static_cast<double>(s.render.LastDrawList().TriangleCount());
  state.counters["allocs_per_frame"] = static_cast<double>(rw::bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMicrosecond);

// CPU time per presented frame of the busy screen in a window, through SDL's renderer,
// without vsync so that the time is the work: the time is the process's (every thread), and
// the counters split the main thread's share into the scene walk with tessellation, the
// geometry calls and the present. It needs a display (run under Xvfb) and is skipped
// without one. Without a GPU the driver rasterises on the CPU, inside the present and on
// threads of its own, and that is counted in the time.
void BM_WindowBusyFrameCpu(benchmark::State& state) {
  BusyScene s;
  rw::WindowOptions options;
  options.vsync = false;
  rw::SdlWindow window(s.screen, options);
  if (!window.Ok()) {
    state.SkipWithError(window.Error().c_str());
    return;
  }
  // This second render system walks the same scene and shares its image cache and text rasteriser,
  // but draws to the window in place of the scene's software backend. It is declared after the
  // window and the SDL renderer so that it is destroyed before them.
  rw::SdlRenderer sdl(window);
  rw::RenderSystem render(s.scene, sdl, &s.images, &s.text);
  auto cpu = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  rw::DrawList list;
  double build = 0, submit = 0, present = 0;
  for (auto _ : state) {
    // The process clock is read before the first thread reading and again after the last, so it
    // encloses all three phases. With driver threads at work, the iteration time can be larger
    // than build, submit and present together.
    const double process = cpu(CLOCK_PROCESS_CPUTIME_ID);
    const double t0 = cpu(CLOCK_THREAD_CPUTIME_ID);
    // Event handling falls between t0 and t1, so its cost is part of build_us.
    window.PumpEvents();
    render.BuildDrawList(list);
    const double t1 = cpu(CLOCK_THREAD_CPUTIME_ID);
    sdl.Draw(list);
    const double t2 = cpu(CLOCK_THREAD_CPUTIME_ID);
    sdl.Present();
    const double t3 = cpu(CLOCK_THREAD_CPUTIME_ID);
    build += t1 - t0;
    submit += t2 - t1;
    present += t3 - t2;
    state.SetIterationTime(cpu(CLOCK_PROCESS_CPUTIME_ID) - process);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["build_us"] = build / frames * 1e6;
  state.counters["submit_us"] = submit / frames * 1e6;
  state.counters["present_us"] = present / frames * 1e6;
  // Zeroed first, so that if the query fails the name is still null and the label becomes a
  // question mark. The label tells which SDL driver the numbers belong to.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window.Renderer(), &info);
  state.SetLabel(info.name ? info.name : "?");
}
BENCHMARK(BM_WindowBusyFrameCpu)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame under an interstitial placeholder with the banner strip, the presenter's
// countdown update included.
void BM_RenderFrameUnderAd(benchmark::State& state) {
  StageScene s;
  rw::WindowAdPresenter ads(s.scene, std::string(rw::game::kTapableTag));
  ads.ShowBanner({rw::BannerPosition::BottomCenter, {0, 0, 0, 1}, true, "LocalNetwork"}, {});
  ads.ShowFullscreen({rw::FullscreenAdKind::Interstitial, "LocalNetwork", 1e9}, {});
  // A simulated clock: each iteration moves it on by a sixtieth of a second, however long the
  // frame really took, so 60 iterations are one second to the presenter. The increment comes
  // first, so the first update receives 1/60, not 0.
  double now = 0;
  for (auto _ : state) {
    ads.Update(now += 1.0 / 60);
    s.render.LateFrame();
    benchmark::DoNotOptimize(s.backend.Frame().rgba.data());
  }
  state.counters["triangles"] = static_cast<double>(s.render.LastDrawList().TriangleCount());
}
BENCHMARK(BM_RenderFrameUnderAd)->Unit(benchmark::kMicrosecond);

}  // namespace
