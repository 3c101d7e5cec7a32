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

// Ceiling of n / 256 for any sign (the shift floors).
inline int64_t CeilDiv256(int64_t n) {
  return -((-n) >> kSubBits);
}

// A picture's texels resampled on the view's pixel grid where one upright quad covers it:
// `rows` of straight RGBA, the tint applied. What makes it is its key: the same key always
// makes the same pixels, so a later frame that draws the quad the same way copies them.
struct ResampleKey {
  uint64_t bitmap = 0;
  uint32_t tint = 0;
  int32_t width = 0, height = 0;  // pixels covered (after clipping to the view)
  int64_t tx0 = 0, dtx = 0;       // texel x of the first column's centre, step; 16.16
  int64_t ty0 = 0, dty = 0;       // the same down the rows
  bool operator==(const ResampleKey&) const = default;
  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    for (const uint64_t v :
         {bitmap, static_cast<uint64_t>(tint), static_cast<uint64_t>(width),
          static_cast<uint64_t>(height), static_cast<uint64_t>(tx0), static_cast<uint64_t>(dtx),
          static_cast<uint64_t>(ty0), static_cast<uint64_t>(dty)})
      h = (h ^ v) * 1099511628211ull;
    return h;
  }
};

struct Resampled {
  ResampleKey key;
  uint64_t hash = 0;
  uint64_t lastDraw = 0;
  bool used = false;  // false: free, its storage kept for the next one
  // Its pixels are still those of `key`: a free one is found again until its storage is taken
  // (a screen left for a while, an interstitial, and shown again as it was).
  bool kept = false;
  std::vector<uint8_t> rgba;
  // Per row: the columns [begin, end) holding anything, and whether all of those are opaque.
  struct Row {
    int32_t begin, end;
    bool opaque;
  };
  std::vector<Row> rows;
  size_t Bytes() const { return rgba.capacity() + rows.capacity() * sizeof(Row); }
};

// Eight 8-bit channels widened to 16 bits: two RGBA pixels side by side. Plain vector types,
// which the compiler maps to SSE2 (or WebAssembly SIMD) without intrinsics.
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

// Two texels side by side (the second is the first again at the picture's right edge).
inline Lanes8 TexelPair(const uint8_t* p, int next) {
  Bytes8 b;
  std::memcpy(&b, p, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(&b) + 4, p + next, 4);
  return __builtin_convertvector(b, Lanes8);
}

// The pair's two texels weighted 256 - f and f (in 1/256), channel by channel, rounded. No
// lane overflows: a weighted sum is at most 255 * 256 + 128.
inline void MixPair(Lanes8 pair, uint32_t f, uint8_t out[4]) {
  const auto k = static_cast<uint16_t>(256 - f), g = static_cast<uint16_t>(f);
  const Lanes8 m = pair * Lanes8{k, k, k, k, g, g, g, g};
  const Lanes8 sum = (m + __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3) + 128) >> 8;
  const Bytes8 bytes = __builtin_convertvector(sum, Bytes8);
  std::memcpy(out, &bytes, 4);
}

// Two rows of `count` bytes mixed with weights 256 - f and f, eight bytes at a time.
inline void MixRows(const uint8_t* top, const uint8_t* bottom, uint32_t f, uint8_t* out,
                    size_t count) {
  const auto k = static_cast<uint16_t>(256 - f), g = static_cast<uint16_t>(f);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Bytes8 a, b;
    std::memcpy(&a, top + i, 8);
    std::memcpy(&b, bottom + i, 8);
    const Lanes8 mixed =
        (__builtin_convertvector(a, Lanes8) * k + __builtin_convertvector(b, Lanes8) * g + 128) >>
        8;
    const Bytes8 bytes = __builtin_convertvector(mixed, Bytes8);
    std::memcpy(out + i, &bytes, 8);
  }
  for (; i < count; ++i)
    out[i] = static_cast<uint8_t>(static_cast<uint16_t>(top[i] * k + bottom[i] * g + 128) >> 8);
}

// Multiplies a sample by the tint (straight colour times texel, as the window does).
inline void ApplyTint(uint8_t px[4], const uint8_t tint[4]) {
  for (int c = 0; c < 4; ++c) px[c] = static_cast<uint8_t>((px[c] * tint[c] + 127) / 255);
}

// A bilinear sample at texel coordinates (tx, ty) in 16.16, clamped to the picture; false
// where all four texels are transparent. Weights in 1/256 and one rounding per direction move
// no channel by more than a level from the float sample.
inline bool SampleFixed(const Bitmap& tex, int64_t tx, int64_t ty, uint8_t out[4]) {
  tx = std::clamp<int64_t>(tx, 0, static_cast<int64_t>(tex.width - 1) << 16);
  ty = std::clamp<int64_t>(ty, 0, static_cast<int64_t>(tex.height - 1) << 16);
  const auto x0 = static_cast<int>(tx >> 16), y0 = static_cast<int>(ty >> 16);
  const int next = x0 + 1 < tex.width ? 4 : 0;
  const size_t down = y0 + 1 < tex.height ? static_cast<size_t>(tex.width) * 4 : 0;
  const uint8_t* p = tex.rgba.data() + (static_cast<size_t>(y0) * tex.width + x0) * 4;
  if ((p[3] | p[next + 3] | p[down + 3] | p[down + next + 3]) == 0) return false;
  const auto fy = static_cast<uint16_t>((ty >> 8) & 255);
  const auto ky = static_cast<uint16_t>(256 - fy);
  const Lanes8 rows = (TexelPair(p, next) * ky + TexelPair(p + down, next) * fy + 128) >> 8;
  MixPair(rows, static_cast<uint32_t>((tx >> 8) & 255), out);
  return true;
}

// Bilinear resampling in fixed point, one row of the picture at a time: the two texel rows
// mixed first (a loop the compiler vectorises), then each pixel from a pair of that row.
void Resample(const Bitmap& tex, Resampled& out, std::vector<int32_t>& columns,
              std::vector<uint8_t>& mixed) {
  const ResampleKey& k = out.key;
  out.rgba.resize(static_cast<size_t>(k.width) * k.height * 4);
  out.rows.resize(static_cast<size_t>(k.height));
  columns.resize(static_cast<size_t>(k.width) * 3);
  const int64_t maxX = static_cast<int64_t>(tex.width - 1) << 16;
  int lo = tex.width, hi = 0;  // the texel columns read
  for (int i = 0; i < k.width; ++i) {
    const int64_t t = std::clamp<int64_t>(k.tx0 + k.dtx * i, 0, maxX);
    const auto x0 = static_cast<int32_t>(t >> 16);
    const bool last = x0 + 1 >= tex.width;
    columns[i * 3] = x0;
    columns[i * 3 + 1] = last ? 0 : 4;
    columns[i * 3 + 2] = static_cast<int32_t>((t >> 8) & 255);
    lo = std::min(lo, x0);
    hi = std::max(hi, last ? x0 : x0 + 1);
  }
  for (int i = 0; i < k.width; ++i) columns[i * 3] = (columns[i * 3] - lo) * 4;
  const size_t span = static_cast<size_t>(hi - lo + 1) * 4;
  mixed.resize(span);
  uint8_t tint[4];
  std::memcpy(tint, &k.tint, 4);
  const bool white = k.tint == 0xFFFFFFFFu;
  const int64_t maxY = static_cast<int64_t>(tex.height - 1) << 16;
  const size_t stride = static_cast<size_t>(tex.width) * 4;
  for (int j = 0; j < k.height; ++j) {
    const int64_t t = std::clamp<int64_t>(k.ty0 + k.dty * j, 0, maxY);
    const auto y0 = static_cast<int32_t>(t >> 16);
    const uint8_t* top = tex.rgba.data() + static_cast<size_t>(y0) * stride + lo * 4;
    const uint8_t* bottom = y0 + 1 < tex.height ? top + stride : top;
    const auto fy = static_cast<uint16_t>((t >> 8) & 255);
    const uint8_t* row = top;
    if (fy != 0) {
      MixRows(top, bottom, fy, mixed.data(), span);
      row = mixed.data();
    }
    uint8_t* dst = out.rgba.data() + static_cast<size_t>(j) * k.width * 4;
    int32_t begin = k.width, end = 0, opaque = 0;
    for (int i = 0; i < k.width; ++i, dst += 4) {
      const int32_t* c = &columns[i * 3];
      MixPair(TexelPair(row + c[0], c[1]), static_cast<uint32_t>(c[2]), dst);
      if (!white) ApplyTint(dst, tint);
      if (dst[3] == 0) continue;
      begin = std::min(begin, i);
      end = i + 1;
      opaque += dst[3] == 255;
    }
    // Transparent pixels inside the range are skipped by the copy; only its ends matter.
    if (begin >= end) begin = end = 0;
    out.rows[j] = {begin, end, end > begin && opaque == end - begin};
  }
}

// A straight-alpha pixel onto an opaque one, in integers: the float Blend's result to within
// one level (the division by 255 rounds exactly).
inline void BlendOntoOpaque(uint8_t* dst, const uint8_t* src) {
  const uint32_t a = src[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(dst, src, 4);
    return;
  }
  for (int c = 0; c < 3; ++c) {
    const uint32_t v = src[c] * a + dst[c] * (255 - a) + 128;
    dst[c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
  }
}

// A row of resampled pixels onto opaque ones, four at a time where they are all opaque or all
// transparent.
void CopyRowOntoOpaque(uint8_t* dst, const uint8_t* src, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4, dst += 16, src += 16) {
    uint32_t p[4];
    std::memcpy(p, src, 16);
    if (((p[0] & p[1] & p[2] & p[3]) >> 24) == 255) {
      std::memcpy(dst, src, 16);
    } else if (((p[0] | p[1] | p[2] | p[3]) >> 24) != 0) {
      for (int k = 0; k < 4; ++k) BlendOntoOpaque(dst + k * 4, src + k * 4);
    }
  }
  for (; i < count; ++i, dst += 4, src += 4) BlendOntoOpaque(dst, src);
}

}  // namespace

// An upright picture: a rectangle in view pixels whose texture coordinates follow its sides.
struct SoftwareRenderer::UprightQuad {
  float x0, y0, x1, y1;  // x0 < x1, y0 < y1
  float u0, v0, u1, v1;  // at those sides
  uint8_t r, g, b, a;
};

struct SoftwareRenderer::Pictures {
  // Kept while drawn in one of the last few frames; a moving picture makes a new one each
  // frame. One gone stale is found again until its storage is taken: new storage is made
  // while the bounds allow, so a screen shown again (a stage's background after the previous
  // clear's zoom and the interstitial, the same zoom at the next clear) finds its pictures.
  static constexpr uint64_t kKeepDraws = 4;
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  static constexpr size_t kMaxEntries = 256;

  std::vector<Resampled> entries;
  std::vector<uint64_t> hashes;  // of entries, scanned first
  std::vector<int32_t> columns;
  std::vector<uint8_t> mixed;
  uint64_t draw = 0;
  size_t bytesHeld = 0;  // as of the last draw's end, and what was made since

  const Resampled& Get(const ResampleKey& key, const Bitmap& tex) {
    const uint64_t hash = key.Hash();
    for (size_t i = 0; i < hashes.size(); ++i) {
      Resampled& e = entries[i];
      if (hashes[i] != hash || !(e.used || e.kept) || !(e.key == key)) continue;
      e.used = true;
      e.lastDraw = draw;
      return e;
    }
    Resampled& slot = FreeSlot(static_cast<size_t>(key.width) * key.height * 4);
    slot.key = key;
    slot.hash = hash;
    slot.used = true;
    slot.lastDraw = draw;
    hashes[static_cast<size_t>(&slot - entries.data())] = hash;
    Resample(tex, slot, columns, mixed);
    slot.kept = true;
    return slot;
  }
  // Frees what has not been drawn lately, and the oldest while over the memory bound.
  void EndDraw() {
    size_t bytes = 0;
    for (Resampled& e : entries) {
      if (e.used && e.lastDraw + kKeepDraws <= draw) e.used = false;
      bytes += e.Bytes();
    }
    while (bytes > kMaxBytes) {
      Resampled* oldest = nullptr;
      for (Resampled& e : entries)
        if (!e.rgba.empty() && (!oldest || !e.used || e.lastDraw < oldest->lastDraw)) {
          oldest = &e;
          if (!e.used) break;
        }
      if (!oldest) break;
      bytes -= oldest->Bytes();
      oldest->used = false;
      oldest->kept = false;
      oldest->rgba = {};
      oldest->rows = {};
    }
    bytesHeld = bytes;
    ++draw;
  }

 private:
  Resampled& FreeSlot(size_t bytes) {
    // A free slot with nothing worth keeping (the smallest that holds the picture); else the
    // kept one that holds it with the least to spare, so large pictures, the dearest to
    // resample, stay longest and a moving sprite takes the storage of its own last places.
    Resampled *empty = nullptr, *smallest = nullptr, *oldest = nullptr;
    for (Resampled& e : entries) {
      if (e.used) continue;
      const size_t capacity = e.rgba.capacity();
      const bool fits = capacity >= bytes;
      if (!e.kept) {
        if (!empty ||
            (fits && (empty->rgba.capacity() < bytes || capacity < empty->rgba.capacity())))
          empty = &e;
        continue;
      }
      if (!oldest || e.lastDraw < oldest->lastDraw) oldest = &e;
      if (fits && (!smallest || capacity < smallest->rgba.capacity() ||
                   (capacity == smallest->rgba.capacity() && e.lastDraw < smallest->lastDraw)))
        smallest = &e;
    }
    if (empty && empty->rgba.capacity() >= bytes) return *empty;
    if (entries.size() < kMaxEntries && bytesHeld + bytes <= kMaxBytes) {
      bytesHeld += bytes;
      if (empty) return *empty;
      entries.emplace_back();
      hashes.push_back(0);
      return entries.back();
    }
    if (smallest) return *smallest;
    if (oldest) return *oldest;
    if (empty) return *empty;
    entries.emplace_back();
    hashes.push_back(0);
    return entries.back();
  }
};

SoftwareRenderer::SoftwareRenderer() : pictures_(std::make_unique<Pictures>()) {}
SoftwareRenderer::~SoftwareRenderer() = default;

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
  pictures_->EndDraw();
}

namespace {

// The two triangles at `t` as MeshBuilder::Quad makes them of four corners a b c d, when they
// are a level rectangle with the texture's axes along the view's and one tint.
bool FindUprightQuad(const DrawBatch& batch, size_t t, float (&box)[4], float (&uv)[4]) {
  if (t + 5 >= batch.indices.size()) return false;
  const uint32_t* i = &batch.indices[t];
  if (i[3] != i[0] || i[4] != i[2]) return false;
  const Vertex& a = batch.vertices[i[0]];
  const Vertex& b = batch.vertices[i[1]];
  const Vertex& c = batch.vertices[i[2]];
  const Vertex& d = batch.vertices[i[5]];
  if (!SameColor(a, b) || !SameColor(a, c) || !SameColor(a, d)) return false;
  // Texture u follows x alone and v follows y alone.
  const bool rowsFirst = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.v == b.v &&
                         c.v == d.v && b.u == c.u && d.u == a.u;
  const bool columnsFirst = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y && a.u == b.u &&
                            c.u == d.u && b.v == c.v && d.v == a.v;
  if (!rowsFirst && !columnsFirst) return false;
  if (a.x == c.x || a.y == c.y) return false;
  for (const Vertex* v : {&a, &c})
    if (!(std::abs(v->x) < kMaxCoord && std::abs(v->y) < kMaxCoord)) return false;
  const bool flipX = c.x < a.x, flipY = c.y < a.y;
  box[0] = flipX ? c.x : a.x;
  box[1] = flipY ? c.y : a.y;
  box[2] = flipX ? a.x : c.x;
  box[3] = flipY ? a.y : c.y;
  uv[0] = flipX ? c.u : a.u;
  uv[1] = flipY ? c.v : a.v;
  uv[2] = flipX ? a.u : c.u;
  uv[3] = flipY ? a.v : c.v;
  return true;
}

}  // namespace

void SoftwareRenderer::DrawUprightQuad(const UprightQuad& q, const Bitmap& tex) {
  if (q.a == 0) return;
  // The pixel centres the two triangles would cover: a rectangle's left and top sides own
  // theirs, its right and bottom sides do not; in the same 1/256 pixel grid.
  auto range = [](float from, float to, int size, int& first, int& end) {
    first = static_cast<int>(
        std::max<int64_t>(0, CeilDiv256(RoundToInt64(static_cast<double>(from) * kSub) - kHalf)));
    end = static_cast<int>(
        std::min<int64_t>(size, CeilDiv256(RoundToInt64(static_cast<double>(to) * kSub) - kHalf)));
  };
  int cx0, cx1, cy0, cy1;
  range(q.x0, q.x1, frame_.width, cx0, cx1);
  range(q.y0, q.y1, frame_.height, cy0, cy1);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  // Texel coordinates of pixel centres, as the triangles' planes give them, in 16.16.
  auto mapping = [](float p0, float p1, float t0, float t1, int texels, int first, int64_t& at,
                    int64_t& step) {
    const double perPixel = (static_cast<double>(t1) - t0) / (static_cast<double>(p1) - p0);
    const double t = t0 + (first + 0.5 - p0) * perPixel;
    at = std::llround((t * texels - 0.5) * 65536);
    step = std::llround(perPixel * texels * 65536);
  };
  ResampleKey key;
  key.bitmap = tex.id;
  const uint8_t tint[4] = {q.r, q.g, q.b, q.a};
  std::memcpy(&key.tint, tint, 4);
  key.width = cx1 - cx0;
  key.height = cy1 - cy0;
  mapping(q.x0, q.x1, q.u0, q.u1, tex.width, cx0, key.tx0, key.dtx);
  mapping(q.y0, q.y1, q.v0, q.v1, tex.height, cy0, key.ty0, key.dty);
  const Resampled& picture = pictures_->Get(key, tex);
  for (int j = 0; j < key.height; ++j) {
    const Resampled::Row& row = picture.rows[static_cast<size_t>(j)];
    if (row.begin >= row.end) continue;
    const uint8_t* src = picture.rgba.data() + (static_cast<size_t>(j) * key.width + row.begin) * 4;
    uint8_t* dst = frame_.Pixel(cx0 + row.begin, cy0 + j);
    const int count = row.end - row.begin;
    if (!opaqueFrame_) {
      for (int i = 0; i < count; ++i, src += 4, dst += 4)
        if (src[3] != 0) Blend(dst, src[0], src[1], src[2], src[3] / 255.0f);
    } else if (row.opaque) {
      std::memcpy(dst, src, static_cast<size_t>(count) * 4);
    } else {
      CopyRowOntoOpaque(dst, src, count);
    }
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
    float box[4], uv[4];
    if (tex && FindUprightQuad(batch, t, box, uv)) {
      const Vertex& c = batch.vertices[batch.indices[t]];
      DrawUprightQuad(
          {box[0], box[1], box[2], box[3], uv[0], uv[1], uv[2], uv[3], c.r, c.g, c.b, c.a}, *tex);
      t += 3;  // and the loop steps over the second triangle
      continue;
    }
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
      if (tex && tintFlat) {
        // One tint: texel coordinates stepped in 16.16 along the span, samples and blends in
        // integers.
        const double texW = tex->width, texH = tex->height;
        int64_t tx = std::llround((u * texW - 0.5) * 65536);
        int64_t ty = std::llround((vv * texH - 0.5) * 65536);
        const int64_t dtx = std::llround(pu.dx * texW * 65536);
        const int64_t dty = std::llround(pv.dx * texH * 65536);
        const uint8_t tint[4] = {v[0]->r, v[0]->g, v[0]->b, v[0]->a};
        const bool white = (tint[0] & tint[1] & tint[2] & tint[3]) == 255;
        for (int i = 0; i < count; ++i, dst += 4, tx += dtx, ty += dty) {
          uint8_t px[4];
          if (!SampleFixed(*tex, tx, ty, px)) continue;
          if (!white) ApplyTint(px, tint);
          if (opaqueFrame_)
            BlendOntoOpaque(dst, px);
          else if (px[3] != 0)
            Blend(dst, px[0], px[1], px[2], px[3] / 255.0f);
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
