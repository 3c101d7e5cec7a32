#include "platform/render/software_renderer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/render/png_io.hpp"

namespace rw {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as RGBA words");

// Vertex positions in 1/256 pixel. Edge functions on these are exact integers, so two
// triangles sharing an edge agree on every pixel of it: no seams and no pixel drawn twice.
constexpr int kSubBits = 8;
constexpr float kSub = 1 << kSubBits;
constexpr int64_t kSubUnit = 1 << kSubBits;
constexpr int64_t kHalf = kSubUnit / 2;
// Farther than this from the view a vertex would overflow the edge products; such a
// triangle is not drawn (nothing the game makes comes near it).
constexpr float kMaxCoord = 1.0e6f;

// A texture read with bilinear filtering; texel centres at half-texel coordinates, edges
// clamped.
struct TextureReader {
  const uint8_t* data;
  int width, height;
  float fw, fh, maxX, maxY;
  explicit TextureReader(const Bitmap& tex)
      : data(tex.rgba.data()),
        width(tex.width),
        height(tex.height),
        fw(static_cast<float>(tex.width)),
        fh(static_cast<float>(tex.height)),
        maxX(static_cast<float>(tex.width - 1)),
        maxY(static_cast<float>(tex.height - 1)) {}

  // The two texel rows that a row of samples at `v` reads, and the weight between them.
  struct Rows {
    const uint8_t* top;
    const uint8_t* bottom;
    float fy;
  };
  Rows RowsAt(float v) const {
    const float y = std::clamp(v * fh - 0.5f, 0.0f, maxY);
    const int y0 = static_cast<int>(y);
    const uint8_t* top = data + static_cast<size_t>(y0) * width * 4;
    return {top, y0 + 1 < height ? top + static_cast<size_t>(width) * 4 : top,
            y - static_cast<float>(y0)};
  }
  // Sample does the same as this for the rows of its own v.
  bool SampleRows(const Rows& rows, float u, float out[4]) const {
    const float x = std::clamp(u * fw - 0.5f, 0.0f, maxX);
    const int x0 = static_cast<int>(x);
    const int dx = x0 + 1 < width ? 4 : 0;
    const uint8_t* p00 = rows.top + x0 * 4;
    const uint8_t* p10 = p00 + dx;
    const uint8_t* p01 = rows.bottom + x0 * 4;
    const uint8_t* p11 = p01 + dx;
    if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) return false;
    const float fx = x - static_cast<float>(x0), fy = rows.fy;
    for (int c = 0; c < 4; ++c) {
      const float top = p00[c] + (p10[c] - p00[c]) * fx;
      const float bottom = p01[c] + (p11[c] - p01[c]) * fx;
      out[c] = top + (bottom - top) * fy;
    }
    return true;
  }

  // False where all four texels are transparent: nothing to draw there.
  bool Sample(float u, float v, float out[4]) const {
    const float x = std::clamp(u * fw - 0.5f, 0.0f, maxX);
    const float y = std::clamp(v * fh - 0.5f, 0.0f, maxY);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int dx = x0 + 1 < width ? 4 : 0;
    const size_t dy = y0 + 1 < height ? static_cast<size_t>(width) * 4 : 0;
    const uint8_t* p00 = data + (static_cast<size_t>(y0) * width + x0) * 4;
    const uint8_t* p10 = p00 + dx;
    const uint8_t* p01 = p00 + dy;
    const uint8_t* p11 = p01 + dx;
    if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) return false;
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    for (int c = 0; c < 4; ++c) {
      const float top = p00[c] + (p10[c] - p00[c]) * fx;
      const float bottom = p01[c] + (p11[c] - p01[c]) * fx;
      out[c] = top + (bottom - top) * fy;
    }
    return true;
  }
};

// Straight-alpha "source over" onto the buffer; colour channels 0..255, alpha 0..1.
inline void Blend(uint8_t* dst, float r, float g, float b, float a) {
  if (a <= 0.002f) return;
  uint8_t px[4];
  if (a >= 0.998f) {
    px[0] = static_cast<uint8_t>(r + 0.5f);
    px[1] = static_cast<uint8_t>(g + 0.5f);
    px[2] = static_cast<uint8_t>(b + 0.5f);
    px[3] = 255;
    std::memcpy(dst, px, 4);
    return;
  }
  std::memcpy(px, dst, 4);
  if (px[3] == 255) {
    // An opaque destination stays opaque: the general formula without its division.
    const float k = 1 - a;
    px[0] = static_cast<uint8_t>(r * a + px[0] * k + 0.5f);
    px[1] = static_cast<uint8_t>(g * a + px[1] * k + 0.5f);
    px[2] = static_cast<uint8_t>(b * a + px[2] * k + 0.5f);
  } else {
    const float da = px[3] / 255.0f;
    const float outA = a + da * (1 - a);
    const float k = da * (1 - a);
    px[0] = static_cast<uint8_t>((r * a + px[0] * k) / outA + 0.5f);
    px[1] = static_cast<uint8_t>((g * a + px[1] * k) / outA + 0.5f);
    px[2] = static_cast<uint8_t>((b * a + px[2] * k) / outA + 0.5f);
    px[3] = static_cast<uint8_t>(outA * 255 + 0.5f);
  }
  std::memcpy(dst, px, 4);
}

inline int64_t RoundToInt64(double x) {
  return static_cast<int64_t>(x >= 0 ? x + 0.5 : x - 0.5);
}

inline void Fill32(uint8_t* dst, int count, uint32_t pixel) {
  uint8_t block[16];
  for (int i = 0; i < 4; ++i) std::memcpy(block + i * 4, &pixel, 4);
  int i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) std::memcpy(dst, block, 16);
  for (; i < count; ++i, dst += 4) std::memcpy(dst, &pixel, 4);
}

inline bool SameColor(const Vertex& a, const Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Shared edges are drawn by exactly one of their two triangles: an edge owns the pixels on
// it when it points one way, so its twin, pointing the other way, does not.
inline bool Owns(int64_t dx, int64_t dy) {
  return dy > 0 || (dy == 0 && dx < 0);
}

// One flat colour blended onto opaque pixels in fixed point: what Blend computes, to within
// 1/100 of a level, in a loop over 16 bytes at a time with 16-bit arithmetic, which the
// compiler turns into vector instructions. Each byte d becomes
// (((d << 8) * keep) >> 16 + add) >> 8, with keep = 1 - alpha in 0.16 and add the source's
// share in 8.8; the alpha byte of an opaque pixel stays 255.
struct FlatBlend {
  uint16_t keep[16];
  uint16_t add[16];

  void Set(const Vertex& v) {
    const double a = v.a / 255.0;
    const uint8_t src[3] = {v.r, v.g, v.b};
    for (int i = 0; i < 16; ++i) {
      const int c = i % 4;
      if (c == 3) {
        keep[i] = 65535;
        add[i] = 128;
      } else {
        keep[i] = static_cast<uint16_t>(std::min((1 - a) * 65536 + 0.5, 65535.0));
        add[i] = static_cast<uint16_t>(src[c] * a * 256 + 0.5 + 128);
      }
    }
  }
  void Span(uint8_t* dst, int count) const {
    const int bytes = count * 4;
    int i = 0;
    for (; i + 16 <= bytes; i += 16)
      for (int j = 0; j < 16; ++j) dst[i + j] = Mix(dst[i + j], j);
    for (int j = 0; i < bytes; ++i, ++j) dst[i] = Mix(dst[i], j);
  }

 private:
  uint8_t Mix(uint8_t d, int j) const {
    const auto kept = static_cast<uint16_t>((static_cast<uint32_t>(d << 8) * keep[j]) >> 16);
    return static_cast<uint8_t>((kept + add[j]) >> 8);
  }
};

// Floor division by a positive divisor, kept as quotient and remainder so that adding a
// constant step to the numerator row by row needs no division.
struct FloorDiv {
  // Left unset until Start: a triangle sets up six of these.
  int64_t q, r, d;  // numerator = q * d + r, 0 <= r < d
  int64_t sq, sr;   // the step, divided the same way

  void Start(int64_t numerator, int64_t divisor, int64_t step) {
    d = divisor;
    Split(numerator, q, r);
    Split(step, sq, sr);
  }
  void Step() {
    // Without a branch: which way it goes changes from row to row.
    r += sr;
    const int64_t carry = r >= d;
    r -= carry * d;
    q += sq + carry;
  }

 private:
  void Split(int64_t n, int64_t& quotient, int64_t& remainder) const {
    quotient = n / d;
    remainder = n % d;
    if (remainder < 0) {
      remainder += d;
      --quotient;
    }
  }
};

// One sloped edge of a triangle, walked row by row. In fixed point the edge function
// w = (px - ax) * ey - (py - ay) * ex is exact; a pixel centre is inside when no edge is
// negative there, and on an edge only when the edge owns it. On a row w grows by
// ey * 256 per pixel, so each edge bounds the row's span from one side, at a crossing that
// FloorDiv follows without dividing.
struct EdgeWalk {
  FloorDiv bound;  // the crossing, in pixels from the box's left side
  // The first pixel inside (a left edge) or the last (a right edge) is the crossing's
  // floor plus one of these, for a crossing on a pixel centre and for one between.
  int64_t onCentre, between;

  void Set(bool left, bool owns) {
    onCentre = left ? (owns ? 0 : 1) : (owns ? 0 : -1);
    between = left ? 1 : 0;
  }
  int64_t Limit() const { return bound.q + (bound.r != 0 ? between : onCentre); }
};

struct Plane {
  float base = 0, dx = 0, dy = 0;
  float At(float x, float y) const { return base + dx * x + dy * y; }
};

// Interpolated value planes of a triangle from its three corners' values.
Plane PlaneOf(const Vertex* const v[3], float a, float b, float c) {
  const float x1 = v[1]->x - v[0]->x, y1 = v[1]->y - v[0]->y;
  const float x2 = v[2]->x - v[0]->x, y2 = v[2]->y - v[0]->y;
  const float det = x1 * y2 - x2 * y1;
  const float d1 = b - a, d2 = c - a;
  Plane p;
  p.dx = (d1 * y2 - d2 * y1) / det;
  p.dy = (d2 * x1 - d1 * x2) / det;
  p.base = a - p.dx * v[0]->x - p.dy * v[0]->y;
  return p;
}

}  // namespace

void SoftwareRenderer::Clear(ColorRgba color) {
  const uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  uint32_t pixel;
  std::memcpy(&pixel, px, 4);
  Fill32(frame_.rgba.data(), frame_.width * frame_.height, pixel);
}

void SoftwareRenderer::Draw(const DrawList& list) {
  if (frame_.width != list.Width() || frame_.height != list.Height())
    frame_ = Bitmap(std::max(list.Width(), 1), std::max(list.Height(), 1));
  frame_.id = Bitmap::NextId();
  Clear(list.ClearColor());
  // Blending onto opaque pixels keeps them opaque, so an opaque clear makes an opaque frame.
  opaqueFrame_ = ToByte(list.ClearColor().a) == 255;
  for (const rw::DrawBatch& batch : list.Batches()) {
    DrawBatch(batch);
    for (const RoundJoin& join : batch.joins) DrawJoin(join);
  }
}

void SoftwareRenderer::DrawJoin(const RoundJoin& join) {
  if (join.a == 0 || !(join.outer > 0)) return;
  const Vec2 c = join.centre;
  if (!(std::abs(c.x) < kMaxCoord && std::abs(c.y) < kMaxCoord)) return;
  const int minX = std::max(0, static_cast<int>(std::floor(c.x - join.outer)));
  const int maxX = std::min(frame_.width - 1, static_cast<int>(std::ceil(c.x + join.outer)));
  const int minY = std::max(0, static_cast<int>(std::floor(c.y - join.outer)));
  const int maxY = std::min(frame_.height - 1, static_cast<int>(std::ceil(c.y + join.outer)));
  // The sector between the two directions, the short way round; it reaches a hair past its
  // straight edges so that it meets the line's segments there without a gap.
  const float side = Cross(join.from, join.to) >= 0 ? 1.0f : -1.0f;
  constexpr float kOverlap = 0.01f;
  const float outer2 = join.outer * join.outer;
  const float fade = 1.0f / std::max(join.outer - join.inner, 1e-6f);
  const float alpha = join.a / 255.0f;
  for (int y = minY; y <= maxY; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - c.y;
    uint8_t* dst = frame_.Pixel(minX, y);
    for (int x = minX; x <= maxX; ++x, dst += 4) {
      const Vec2 d{static_cast<float>(x) + 0.5f - c.x, dy};
      const float dist2 = d.LengthSquared();
      if (dist2 >= outer2) continue;
      if (side * Cross(join.from, d) < -kOverlap || side * Cross(d, join.to) < -kOverlap) continue;
      const float dist = std::sqrt(dist2);
      const float k = dist <= join.inner ? 1.0f : (join.outer - dist) * fade;
      Blend(dst, join.r, join.g, join.b, alpha * k);
    }
  }
}

void SoftwareRenderer::DrawBatch(const rw::DrawBatch& batch) {
  const Bitmap* tex = batch.texture.get();
  if (tex && (tex->width <= 0 || tex->height <= 0)) return;
  const int viewW = frame_.width, viewH = frame_.height;
  for (size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
    const Vertex* v[3] = {&batch.vertices[batch.indices[t]], &batch.vertices[batch.indices[t + 1]],
                          &batch.vertices[batch.indices[t + 2]]};
    bool usable = true;
    for (const Vertex* p : v)
      if (!(std::abs(p->x) < kMaxCoord && std::abs(p->y) < kMaxCoord)) usable = false;
    if (!usable) continue;
    // The float area decides degenerate triangles and the winding, as it always has.
    float area =
        (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y) - (v[2]->y - v[0]->y) * (v[1]->x - v[0]->x);
    if (std::abs(area) < 1e-6f) continue;
    if (area < 0) std::swap(v[1], v[2]);

    const int minX =
        std::max(0, static_cast<int>(std::floor(std::min({v[0]->x, v[1]->x, v[2]->x}))));
    const int minY =
        std::max(0, static_cast<int>(std::floor(std::min({v[0]->y, v[1]->y, v[2]->y}))));
    const int maxX =
        std::min(viewW - 1, static_cast<int>(std::ceil(std::max({v[0]->x, v[1]->x, v[2]->x}))));
    const int maxY =
        std::min(viewH - 1, static_cast<int>(std::ceil(std::max({v[0]->y, v[1]->y, v[2]->y}))));
    if (minX > maxX || minY > maxY) continue;

    int64_t fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
      // Scaling by a power of two is exact; rounding half away from zero as llround does.
      fx[i] = RoundToInt64(static_cast<double>(v[i]->x) * kSub);
      fy[i] = RoundToInt64(static_cast<double>(v[i]->y) * kSub);
    }
    const int64_t px0 = (static_cast<int64_t>(minX) << kSubBits) + kHalf;
    const int64_t py0 = (static_cast<int64_t>(minY) << kSubBits) + kHalf;
    // Edge i is opposite vertex i: from vertex i+1 to vertex i+2. A level edge lets a whole
    // row in or keeps it out.
    EdgeWalk lefts[3], rights[3];
    int leftCount = 0, rightCount = 0;
    int64_t levelW[3], levelStep[3];
    bool levelOwns[3];
    int levelCount = 0;
    for (int i = 0; i < 3; ++i) {
      const int a = (i + 1) % 3, b = (i + 2) % 3;
      const int64_t ex = fx[b] - fx[a], ey = fy[b] - fy[a];
      const bool owns = Owns(ex, ey);
      const int64_t w0 = (px0 - fx[a]) * ey - (py0 - fy[a]) * ex;  // at the box's top left
      const int64_t rowStep = -ex * kSubUnit;
      if (ey == 0) {
        levelW[levelCount] = w0;
        levelStep[levelCount] = rowStep;
        levelOwns[levelCount++] = owns;
        continue;
      }
      // Inside where w0 + rowSteps + ey * 256 * dx >= 0: dx >= -w / (ey * 256) for ey > 0
      // (a left edge), dx <= w / (-ey * 256) for ey < 0 (a right edge).
      EdgeWalk& walk = ey > 0 ? lefts[leftCount++] : rights[rightCount++];
      walk.Set(ey > 0, owns);
      if (ey > 0)
        walk.bound.Start(-w0, ey * kSubUnit, -rowStep);
      else
        walk.bound.Start(w0, -ey * kSubUnit, rowStep);
    }
    // A triangle whose area rounds away in fixed point has no pixels.
    if (leftCount == 0 || rightCount == 0) continue;

    const bool tintFlat = SameColor(*v[0], *v[1]) && SameColor(*v[0], *v[2]);
    const bool flat = !tex && tintFlat;
    uint32_t opaquePixel = 0;
    bool flatOpaque = false;
    FlatBlend flatBlend;
    if (flat) {
      flatBlend.Set(*v[0]);
      // Blend leaves a pixel alone below this alpha.
      if (v[0]->a / 255.0f <= 0.002f) continue;
      flatOpaque = v[0]->a / 255.0f >= 0.998f;
      const uint8_t px[4] = {v[0]->r, v[0]->g, v[0]->b, 255};
      std::memcpy(&opaquePixel, px, 4);
    }
    Plane pr, pg, pb, pa, pu, pv;
    if (!flat) {
      pr = PlaneOf(v, v[0]->r, v[1]->r, v[2]->r);
      pg = PlaneOf(v, v[0]->g, v[1]->g, v[2]->g);
      pb = PlaneOf(v, v[0]->b, v[1]->b, v[2]->b);
      pa = PlaneOf(v, v[0]->a, v[1]->a, v[2]->a);
      if (tex) {
        pu = PlaneOf(v, v[0]->u, v[1]->u, v[2]->u);
        pv = PlaneOf(v, v[0]->v, v[1]->v, v[2]->v);
      }
    }

    const int64_t width = maxX - minX;
    for (int y = minY; y <= maxY; ++y) {
      if (y > minY) {
        for (int k = 0; k < leftCount; ++k) lefts[k].bound.Step();
        for (int k = 0; k < rightCount; ++k) rights[k].bound.Step();
        for (int k = 0; k < levelCount; ++k) levelW[k] += levelStep[k];
      }
      bool blocked = false;
      for (int k = 0; k < levelCount; ++k)
        blocked = blocked || levelW[k] < 0 || (levelW[k] == 0 && !levelOwns[k]);
      if (blocked) continue;
      int64_t lo = 0, hi = width;
      for (int k = 0; k < leftCount; ++k) lo = std::max(lo, lefts[k].Limit());
      for (int k = 0; k < rightCount; ++k) hi = std::min(hi, rights[k].Limit());
      if (lo > hi) continue;
      const int x0 = minX + static_cast<int>(lo), x1 = minX + static_cast<int>(hi);
      const int count = x1 - x0 + 1;
      uint8_t* dst = frame_.Pixel(x0, y);
      if (flat) {
        if (flatOpaque) {
          Fill32(dst, count, opaquePixel);
        } else if (opaqueFrame_) {
          flatBlend.Span(dst, count);
        } else {
          const float a = v[0]->a / 255.0f;
          for (int i = 0; i < count; ++i, dst += 4) Blend(dst, v[0]->r, v[0]->g, v[0]->b, a);
        }
        continue;
      }
      const float px = static_cast<float>(x0) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float r = pr.At(px, py), g = pg.At(px, py), b = pb.At(px, py), a = pa.At(px, py);
      float u = 0, vv = 0;
      if (tex) {
        u = pu.At(px, py);
        vv = pv.At(px, py);
      }
      if (tex && tintFlat && pv.dx == 0) {
        // An upright picture (text, images): one pair of texture rows serves the span.
        const TextureReader reader(*tex);
        const TextureReader::Rows rows = reader.RowsAt(vv);
        const float tr = r / 255, tg = g / 255, tb = b / 255, ta = a / 255 / 255.0f;
        const float du = pu.dx;
        for (int i = 0; i < count; ++i, dst += 4, u += du) {
          float t[4];
          if (reader.SampleRows(rows, u, t)) Blend(dst, tr * t[0], tg * t[1], tb * t[2], ta * t[3]);
        }
        continue;
      }
      if (tex) {
        const TextureReader reader(*tex);
        const float du = pu.dx, dv = pv.dx;
        for (int i = 0; i < count; ++i, dst += 4) {
          float t[4];
          if (reader.Sample(u, vv, t))
            Blend(dst, r * t[0] / 255, g * t[1] / 255, b * t[2] / 255, a * t[3] / 255 / 255.0f);
          u += du;
          vv += dv;
          r += pr.dx;
          g += pg.dx;
          b += pb.dx;
          a += pa.dx;
        }
        continue;
      }
      for (int i = 0; i < count; ++i, dst += 4) {
        Blend(dst, r, g, b, a / 255.0f);
        r += pr.dx;
        g += pg.dx;
        b += pb.dx;
        a += pa.dx;
      }
    }
  }
}

bool SoftwareRenderer::SaveFrame(const std::filesystem::path& path, std::string& error) {
  return SavePng(path, frame_, error);
}

}  // namespace rw
