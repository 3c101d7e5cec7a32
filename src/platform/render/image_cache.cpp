#include "platform/render/image_cache.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/log/log.hpp"
#include "platform/render/png_io.hpp"

namespace rw {

#ifdef __EMSCRIPTEN__
class ImageCache::Drawers {};
#else
class ImageCache::Drawers {
 public:
  explicit Drawers(size_t count) {
    PrepareForDrawingThreads();
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
  }
  // Waits for the drawings running; those not started are dropped.
  ~Drawers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Drawers(const Drawers&) = delete;
  Drawers& operator=(const Drawers&) = delete;

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()> > jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};
#endif

ImageCache::ImageCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

// The drawers go first (their jobs hold nothing of the cache).
ImageCache::~ImageCache() {
  drawers_.reset();
}
ImageCache::ImageCache(ImageCache&&) noexcept = default;
ImageCache& ImageCache::operator=(ImageCache&&) noexcept = default;

bool ImageCache::IsSvg(std::string_view path) {
  return path.size() > 4 && path.substr(path.size() - 4) == ".svg";
}

int ImageCache::SizeStep(float pixels) {
  if (!(pixels >= 1)) return 1;
  constexpr float kStepsPerOctave = 16;
  const float step = std::exp2(std::ceil(std::log2(pixels) * kStepsPerOctave) / kStepsPerOctave);
  return std::min(static_cast<int>(std::ceil(step - 1e-3f)), kMaxSide);
}

std::string ImageCache::WithRootSize(std::string_view svg, int width, int height) {
  const size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return std::string(svg);
  const size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::string(svg);
  std::string tag(svg.substr(open, close - open));
  // Drops the root's own width and height; the viewBox keeps the drawing's coordinates.
  for (const char* attribute : {" width=", " height="}) {
    const size_t at = tag.find(attribute);
    if (at == std::string::npos) continue;
    const size_t quote = at + std::string_view(attribute).size();
    if (quote >= tag.size()) continue;
    const size_t end = tag.find(tag[quote], quote + 1);
    if (end == std::string::npos) continue;
    tag.erase(at, end + 1 - at);
  }
  tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  // SVG keeps a drawing's aspect unless told otherwise; SDL_image's reader stretches it.
  if (tag.find("preserveAspectRatio") == std::string::npos)
    tag += " preserveAspectRatio=\"xMidYMid meet\"";
  return std::string(svg.substr(0, open)) + tag + std::string(svg.substr(close));
}

const Palette* ImageCache::GamePalette(std::string& error) {
  if (!paletteRead_) {
    paletteRead_ = true;
    palette_ = Palette::LoadShared(assetsDir_ / Palette::kFileName, paletteError_);
  }
  if (!palette_) error = paletteError_;
  return palette_.get();
}

ImageCache::SvgArt& ImageCache::LoadSvg(const std::string& relativePath) {
  if (auto it = svgs_.find(relativePath); it != svgs_.end()) return it->second;
  SvgArt& art = svgs_[relativePath];
  const std::filesystem::path file = assetsDir_ / relativePath;
  std::string error;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (!in) {
    error = "cannot be read";
  } else if (text << in.rdbuf(); const Palette* palette = GamePalette(error)) {
    if (auto filled = palette->FillNames(text.str(), error)) art.text = std::move(*filled);
  }
  if (art.text.empty())
    log::Error("render: cannot load the image '" + relativePath + "' (" + file.string() +
               "): " + error);
  return art;
}

BitmapPtr ImageCache::Get(const std::string& relativePath) {
  return GetSized(relativePath, 0, 0);
}

BitmapPtr ImageCache::GetSized(const std::string& relativePath, float width, float height) {
  if (auto it = images_.find(relativePath); it != images_.end()) return it->second;
  if (!IsSvg(relativePath)) {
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
  SvgArt& art = LoadSvg(relativePath);
  if (art.text.empty()) return nullptr;
  const std::pair<int, int> drawn = DrawnSize(width, height);
  const int w = drawn.first, h = drawn.second;
  ++uses_;
  if (drawGrowthAhead_) DrawGrowthAhead(art, relativePath, width, height, std::max(w, h));
  if (SvgArt::Sized* best = Serving(art, w, h)) {
    best->lastUse = uses_;
    return best->bitmap;
  }
  std::string error;
  std::optional<Bitmap> raster;
  const auto ahead = std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& a) {
    return a->path == relativePath && a->width == w && a->height == h;
  });
  if (ahead != ahead_.end() && (*ahead)->claimed->exchange(true)) {
    Drawn d = (*ahead)->bitmap.get();  // started: the rest of it is quicker than all of it
    raster = std::move(d.bitmap);
    error = std::move(d.error);
    ahead_.erase(ahead);
  } else {
    // Not drawn ahead, or still waiting for a thread behind other drawings.
    if (ahead != ahead_.end()) ahead_.erase(ahead);
    ++artDrawn_;
    raster = w > 0 && h > 0 ? RasteriseSvg(WithRootSize(art.text, w, h), w, h, error)
                            : RasteriseSvg(art.text, 0, 0, error);
  }
  return Keep(art, relativePath, w, h, std::move(raster), error);
}

BitmapPtr ImageCache::Keep(SvgArt& art, const std::string& relativePath, int w, int h,
                           std::optional<Bitmap> raster, const std::string& error) {
  if (!raster) {
    log::Error("render: cannot draw the image '" + relativePath + "': " + error);
    art.text.clear();
    art.sizes.clear();
    return nullptr;
  }
  const auto pixels = [](int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height);
  };
  size_t kept = pixels(raster->width, raster->height);
  for (const auto& sized : art.sizes) kept += pixels(sized.width, sized.height);
  while (!art.sizes.empty() && (art.sizes.size() >= kSizesPerImage || kept > kPixelsPerImage)) {
    const auto oldest = std::min_element(art.sizes.begin(), art.sizes.end(),
                                         [](auto& a, auto& b) { return a.lastUse < b.lastUse; });
    kept -= pixels(oldest->width, oldest->height);
    art.sizes.erase(oldest);
  }
  art.sizes.push_back({w, h, std::make_shared<const Bitmap>(std::move(*raster)), uses_});
  return art.sizes.back().bitmap;
}

void ImageCache::DrawGrowthAhead(SvgArt& art, const std::string& relativePath, float width,
                                 float height, int drawnLonger) {
  const float longer = std::max(width, height);
  // Rounding noise of a sprite that holds still is no growth, nor is a jump by more than
  // about a size step: that is most likely another sprite of the same picture (the title's
  // background and the stage's, walls of other lengths), not one growing frame by frame.
  const bool growing =
      art.lastLonger > 0 && longer > art.lastLonger * 1.001f && longer < art.lastLonger * 1.05f;
  art.lastLonger = longer;
  if (!growing || !(longer > 0) || drawnLonger >= kMaxSide) return;
  // Just past this step, so the next one up.
  const float k = (static_cast<float>(drawnLonger) + 0.5f) / longer;
  DrawAhead(relativePath, width * k, height * k);
}

void ImageCache::CollectDrawnAhead(std::vector<BitmapPtr>& out, double seconds) {
  const auto began = std::chrono::steady_clock::now();
  const std::chrono::duration<double> budget(seconds);
  for (auto it = ahead_.begin();
       it != ahead_.end() && std::chrono::steady_clock::now() - began < budget;) {
    Ahead& ahead = **it;
    if (ahead.bitmap.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    SvgArt& art = LoadSvg(ahead.path);
    // A drawing that serves the size already came in meanwhile; the picture may have failed.
    if (!art.text.empty() && !Serving(art, ahead.width, ahead.height)) {
      ++uses_;
      Drawn d = ahead.bitmap.get();
      if (BitmapPtr kept =
              Keep(art, ahead.path, ahead.width, ahead.height, std::move(d.bitmap), d.error))
        out.push_back(std::move(kept));
    }
    it = ahead_.erase(it);
  }
}

void ImageCache::DrawAhead(const std::string& relativePath, float width, float height) {
#ifdef __EMSCRIPTEN__
  // No threads in the browser build, and its std::async does not say so by throwing: a
  // picture is drawn when it is first shown.
  (void)relativePath, (void)width, (void)height;
  return;
#else
  if (!IsSvg(relativePath) || images_.count(relativePath)) return;
  SvgArt& art = LoadSvg(relativePath);
  if (art.text.empty()) return;
  const std::pair<int, int> drawn = DrawnSize(width, height);
  const int w = drawn.first, h = drawn.second;
  // Drawn already: kept as if shown now, so that the sizes other screens ask for until this
  // one comes do not push it out.
  if (SvgArt::Sized* served = Serving(art, w, h)) {
    served->lastUse = ++uses_;
    return;
  }
  for (const auto& a : ahead_)
    if (a->path == relativePath && a->width == w && a->height == h) return;
  if (ahead_.size() >= kMaxAhead) {
    const auto done = std::find_if(ahead_.begin(), ahead_.end(), [](const auto& a) {
      return a->bitmap.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (done == ahead_.end()) return;  // every one still drawing: nothing more for now
    ahead_.erase(done);
  }
  if (noDrawers_) return;
  if (!drawers_) {
    try {
      const unsigned cores = std::thread::hardware_concurrency();
      drawers_ = std::make_unique<Drawers>(std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 4));
    } catch (const std::system_error&) {
      noDrawers_ = true;
      return;  // no thread to be had: drawn when first shown
    }
  }
  auto claimed = std::make_shared<std::atomic<bool> >(false);
  auto job = std::make_shared<std::packaged_task<Drawn()> >(
      [claimed, svg = w > 0 && h > 0 ? WithRootSize(art.text, w, h) : art.text, w, h] {
        Drawn d;
        if (!claimed->exchange(true)) d.bitmap = RasteriseSvg(svg, w, h, d.error);
        return d;
      });
  ahead_.push_back(std::make_unique<Ahead>(Ahead{relativePath, w, h, job->get_future(), claimed}));
  drawers_->Post([job] { (*job)(); });
#endif
}

std::pair<int, int> ImageCache::DrawnSize(float width, float height) {
  // The longer side is rounded to its step and the other follows, so the picture keeps the
  // shape it is drawn in.
  if (!(width > 0 && height > 0)) return {0, 0};
  const bool wide = width >= height;
  const int longer = SizeStep(wide ? width : height);
  const int shorter =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(longer) *
                                               (wide ? height / width : width / height))));
  return wide ? std::pair{longer, shorter} : std::pair{shorter, longer};
}

ImageCache::SvgArt::Sized* ImageCache::Serving(SvgArt& art, int w, int h) {
  // A picture drawn a little larger in the same shape serves too: a camera zooming out
  // shrinks every sprite, and drawing large art again costs milliseconds.
  SvgArt::Sized* best = nullptr;
  for (auto& sized : art.sizes) {
    const bool exact = sized.width == w && sized.height == h;
    const bool larger = w > 0 && sized.width >= w && sized.height >= h &&
                        static_cast<float>(sized.width) <= kMaxShrink * static_cast<float>(w) &&
                        std::abs(sized.width * h - sized.height * w) <= std::max(w, h);
    if ((exact || larger) && (!best || sized.width < best->width)) best = &sized;
  }
  return best;
}

void ImageCache::Put(const std::string& relativePath, Bitmap bitmap) {
  images_[relativePath] = std::make_shared<const Bitmap>(std::move(bitmap));
}

}  // namespace rw
