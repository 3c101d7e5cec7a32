/*
 * Gathers a frame's triangles into batches by texture, reusing the storage of earlier frames.
 * Reset starts a frame, and only the first used_ batches belong to it.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <cmath>

namespace rw {

uint8_t ToByte(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void DrawList::Reset(int width, int height, ColorRgba clear) {
  width_ = width;
  height_ = height;
  clear_ = clear;
  for (size_t i = 0; i < used_; ++i) {
    batches_[i].texture.reset();
    batches_[i].vertices.clear();
    batches_[i].indices.clear();
    batches_[i].joins.clear();
  }
  used_ = 0;
}

size_t DrawList::TriangleCount() const {
  size_t n = 0;
  for (size_t i = 0; i < used_; ++i) n += batches_[i].indices.size() / 3;
  return n;
}

size_t DrawList::JoinCount() const {
  size_t n = 0;
  for (size_t i = 0; i < used_; ++i) n += batches_[i].joins.size();
  return n;
}

DrawBatch& DrawList::BatchFor(const BitmapPtr& texture) {
  // Only the last batch may be extended; adding to an earlier one would draw the new triangles
  // beneath what came between.
  if (used_ > 0 && batches_[used_ - 1].texture == texture && batches_[used_ - 1].joins.empty())
    return batches_[used_ - 1];
  // Growing the vector can move the batches, so a reference from an earlier call may no longer be
  // valid.
  if (used_ == batches_.size()) batches_.emplace_back();
  DrawBatch& batch = batches_[used_++];
  batch.texture = texture;
  return batch;
}

void DrawList::AddMesh(const BitmapPtr& texture, const std::vector<Vertex>& vertices,
                       const std::vector<uint32_t>& indices) {
  DrawBatch& batch = BatchFor(texture);
  const auto base = static_cast<uint32_t>(batch.vertices.size());
  batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
  // With 4 vertices already in the batch, mesh index 2 becomes 6.
  for (uint32_t i : indices) batch.indices.push_back(base + i);
}

}  // namespace rw
