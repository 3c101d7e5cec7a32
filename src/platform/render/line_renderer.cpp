/*
 * Turns stored points into one thick stroke. The point accessors keep counts and indices in range,
 * and Draw maps the points into view space with a single transform, scales the widths to pixels
 * and leaves the stroking to StrokePolyline.
 */
#include "platform/render/line_renderer.hpp"

#include "platform/render/draw_context.hpp"
#include "platform/render/geometry.hpp"
#include "platform/scene/scene_object.hpp"

namespace rw {

void LineRenderer::SetPositionCount(int count) {
  _positions.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= PositionCount()) return;
  _positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::Draw(DrawContext& context) const {
  if (_positions.size() < 2) return;
  const Affine2 toView =
      _useWorldSpace ? context.WorldToView() : context.WorldToView() * Object().LocalToWorld();
  // The scratch vector belongs to the draw list and keeps its capacity between draws, so it must
  // be cleared of the previous line's points first.
  std::vector<Vec2>& points = context.List().Scratch().linePoints;
  points.clear();
  for (const Vec3& p : _positions) points.push_back(toView.Apply(p.XY()));
  const float ppu = context.PixelsPerUnit();
  geometry::StrokeStyle style{_startWidth * ppu, _endWidth * ppu, _startColor, _endColor,
                              _numCornerVertices};
  geometry::StrokePolyline(context.List(), points, style);
}

}  // namespace rw
