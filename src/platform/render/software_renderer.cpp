#include "platform/render/software_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/png_io.hpp"

namespace rw {
namespace {

struct Texel {
  float r, g, b, a;  // 0..255
};

Texel Sample(const Bitmap& tex, float u, float v) {
  const float x =
      std::clamp(u * static_cast<float>(tex.width) - 0.5f, 0.0f, static_cast<float>(tex.width - 1));
  const float y = std::clamp(v * static_cast<float>(tex.height) - 0.5f, 0.0f,
                             static_cast<float>(tex.height - 1));
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, tex.width - 1), y1 = std::min(y0 + 1, tex.height - 1);
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const uint8_t* p00 = tex.Pixel(x0, y0);
  const uint8_t* p10 = tex.Pixel(x1, y0);
  const uint8_t* p01 = tex.Pixel(x0, y1);
  const uint8_t* p11 = tex.Pixel(x1, y1);
  float out[4];
  for (int c = 0; c < 4; ++c) {
    const float top = p00[c] + (p10[c] - p00[c]) * fx;
    const float bottom = p01[c] + (p11[c] - p01[c]) * fx;
    out[c] = top + (bottom - top) * fy;
  }
  return {out[0], out[1], out[2], out[3]};
}

// Straight-alpha "source over" onto the buffer; colour channels 0..255, alpha 0..1.
inline void Blend(uint8_t* dst, float r, float g, float b, float a) {
  if (a <= 0.002f) return;
  if (a >= 0.998f) {
    dst[0] = static_cast<uint8_t>(r + 0.5f);
    dst[1] = static_cast<uint8_t>(g + 0.5f);
    dst[2] = static_cast<uint8_t>(b + 0.5f);
    dst[3] = 255;
    return;
  }
  const float da = dst[3] / 255.0f;
  const float outA = a + da * (1 - a);
  const float k = da * (1 - a);
  dst[0] = static_cast<uint8_t>((r * a + dst[0] * k) / outA + 0.5f);
  dst[1] = static_cast<uint8_t>((g * a + dst[1] * k) / outA + 0.5f);
  dst[2] = static_cast<uint8_t>((b * a + dst[2] * k) / outA + 0.5f);
  dst[3] = static_cast<uint8_t>(outA * 255 + 0.5f);
}

// Shared edges are drawn by exactly one of their two triangles: an edge owns the pixels on
// it when it points one way, so its twin, pointing the other way, does not.
inline bool SameColor(const Vertex& a, const Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool Owns(float dx, float dy) {
  return dy > 0 || (dy == 0 && dx < 0);
}

}  // namespace

void SoftwareRenderer::Clear(ColorRgba color) {
  const uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = 0; i < frame_.rgba.size(); i += 4) std::copy(px, px + 4, &frame_.rgba[i]);
}

void SoftwareRenderer::Draw(const DrawList& list) {
  if (frame_.width != list.Width() || frame_.height != list.Height())
    frame_ = Bitmap(std::max(list.Width(), 1), std::max(list.Height(), 1));
  frame_.id = Bitmap::NextId();
  Clear(list.ClearColor());
  for (const rw::DrawBatch& batch : list.Batches()) DrawBatch(batch);
}

void SoftwareRenderer::DrawBatch(const rw::DrawBatch& batch) {
  const Bitmap* tex = batch.texture.get();
  if (tex && (tex->width <= 0 || tex->height <= 0)) return;
  const float maxX = static_cast<float>(frame_.width), maxY = static_cast<float>(frame_.height);
  for (size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
    const Vertex* v[3] = {&batch.vertices[batch.indices[t]], &batch.vertices[batch.indices[t + 1]],
                          &batch.vertices[batch.indices[t + 2]]};
    auto edge = [](const Vertex& a, const Vertex& b, float px, float py) {
      return (px - a.x) * (b.y - a.y) - (py - a.y) * (b.x - a.x);
    };
    float area = edge(*v[0], *v[1], v[2]->x, v[2]->y);
    if (std::abs(area) < 1e-6f) continue;
    if (area < 0) {
      std::swap(v[1], v[2]);
      area = -area;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v[0]->x, v[1]->x, v[2]->x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0]->y, v[1]->y, v[2]->y}))));
    const int x1 =
        static_cast<int>(std::min(maxX - 1, std::ceil(std::max({v[0]->x, v[1]->x, v[2]->x}))));
    const int y1 =
        static_cast<int>(std::min(maxY - 1, std::ceil(std::max({v[0]->y, v[1]->y, v[2]->y}))));
    if (x0 > x1 || y0 > y1) continue;

    // Edge i is opposite vertex i; its weight is vertex i's barycentric share.
    const Vertex* ea[3] = {v[1], v[2], v[0]};
    const Vertex* eb[3] = {v[2], v[0], v[1]};
    float stepX[3], rowStart[3];
    bool owns[3];
    for (int i = 0; i < 3; ++i) {
      stepX[i] = eb[i]->y - ea[i]->y;
      owns[i] = Owns(eb[i]->x - ea[i]->x, eb[i]->y - ea[i]->y);
    }
    const float inv = 1.0f / area;
    const bool flat = !tex && SameColor(*v[0], *v[1]) && SameColor(*v[0], *v[2]);
    for (int y = y0; y <= y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (int i = 0; i < 3; ++i)
        rowStart[i] = edge(*ea[i], *eb[i], static_cast<float>(x0) + 0.5f, py);
      uint8_t* dst = frame_.Pixel(x0, y);
      for (int x = x0; x <= x1; ++x, dst += 4) {
        const float dx = static_cast<float>(x - x0);
        const float w0 = rowStart[0] + stepX[0] * dx;
        const float w1 = rowStart[1] + stepX[1] * dx;
        const float w2 = rowStart[2] + stepX[2] * dx;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        if ((w0 == 0 && !owns[0]) || (w1 == 0 && !owns[1]) || (w2 == 0 && !owns[2])) continue;
        if (flat) {
          Blend(dst, v[0]->r, v[0]->g, v[0]->b, v[0]->a / 255.0f);
          continue;
        }
        const float b0 = w0 * inv, b1 = w1 * inv, b2 = w2 * inv;
        float r = v[0]->r * b0 + v[1]->r * b1 + v[2]->r * b2;
        float g = v[0]->g * b0 + v[1]->g * b1 + v[2]->g * b2;
        float b = v[0]->b * b0 + v[1]->b * b1 + v[2]->b * b2;
        float a = v[0]->a * b0 + v[1]->a * b1 + v[2]->a * b2;
        if (tex) {
          const Texel s = Sample(*tex, v[0]->u * b0 + v[1]->u * b1 + v[2]->u * b2,
                                 v[0]->v * b0 + v[1]->v * b1 + v[2]->v * b2);
          r = r * s.r / 255;
          g = g * s.g / 255;
          b = b * s.b / 255;
          a = a * s.a / 255;
        }
        Blend(dst, r, g, b, a / 255.0f);
      }
    }
  }
}

bool SoftwareRenderer::SaveFrame(const std::filesystem::path& path, std::string& error) {
  return SavePng(path, frame_, error);
}

}  // namespace rw
