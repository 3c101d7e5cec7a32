#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// One corner of a triangle in view pixels. The layout matches what SDL's geometry call
// reads with strides, so the window backend passes the arrays as they are.
struct Vertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

uint8_t ToByte(float channel);
inline Vertex MakeVertex(Vec2 p, ColorRgba c, Vec2 uv = {}) {
  return {p.x, p.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), uv.x, uv.y};
}

// The round outer side of a thick line's corner: a sector of a ring around `centre`, solid
// out to `inner` pixels and fading to transparent at `outer`, turning the short way from
// direction `from` to direction `to` (unit vectors, at most half a turn apart). The software
// raster fills it exactly; a backend that draws triangles makes `steps` pieces of it
// (geometry::JoinTriangles).
struct RoundJoin {
  Vec2 centre;
  float inner = 0, outer = 0;
  Vec2 from, to;
  int steps = 1;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Triangles that share one texture (or none: plain colour), drawn in order, then the round
// joins of the line that ended the batch.
struct DrawBatch {
  BitmapPtr texture;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<RoundJoin> joins;
};

// What one frame draws, in back-to-front order, in view pixels: the contract between the
// scene walk and every backend.
class DrawList {
 public:
  void Reset(int width, int height, ColorRgba clear);

  int Width() const { return width_; }
  int Height() const { return height_; }
  ColorRgba ClearColor() const { return clear_; }
  std::span<const DrawBatch> Batches() const { return {batches_.data(), used_}; }
  size_t TriangleCount() const;
  size_t JoinCount() const;

  // Working storage of the drawing code, kept between frames so that drawing a frame
  // allocates nothing once the buffers have grown.
  struct ScratchBuffers {
    std::vector<Vec2> linePoints;  // a line's points in view pixels
    std::vector<Vec2> strip;       // those points without repeats
    std::vector<float> along;      // distance along the strip
    std::vector<Vec2> outline;     // a shape's outline
  };
  ScratchBuffers& Scratch() { return scratch_; }

  // The batch to append triangles to: the last one when it has the same texture and no
  // joins (they are drawn after its triangles, so nothing may come after them).
  DrawBatch& BatchFor(const BitmapPtr& texture);
  // Appends a mesh; `indices` count from the mesh's own first vertex.
  void AddMesh(const BitmapPtr& texture, const std::vector<Vertex>& vertices,
               const std::vector<uint32_t>& indices);

 private:
  int width_ = 0;
  int height_ = 0;
  ColorRgba clear_{0, 0, 0, 1};
  std::vector<DrawBatch> batches_;
  size_t used_ = 0;  // batches in use this frame; the rest keep their storage for reuse
  ScratchBuffers scratch_;
};

// Builds a mesh in a batch: vertices are appended and indices are relative to Begin().
class MeshBuilder {
 public:
  explicit MeshBuilder(DrawBatch& batch)
      : batch_(batch), base_(static_cast<uint32_t>(batch.vertices.size())) {}
  uint32_t Add(const Vertex& v) {
    batch_.vertices.push_back(v);
    return static_cast<uint32_t>(batch_.vertices.size()) - 1 - base_;
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    batch_.indices.push_back(base_ + a);
    batch_.indices.push_back(base_ + b);
    batch_.indices.push_back(base_ + c);
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  uint32_t Count() const { return static_cast<uint32_t>(batch_.vertices.size()) - base_; }

 private:
  DrawBatch& batch_;
  uint32_t base_;
};

}  // namespace rw
