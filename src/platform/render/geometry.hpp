#pragma once

#include <span>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/math.hpp"

// Tessellation into view-pixel triangles. Every edge gets a one-pixel soft fringe (alpha
// falling to 0 across the edge), so both backends draw smooth shapes without multisampling.
namespace rw::geometry {

// Outline of a sprite's shape on the unit square [-0.5, 0.5]^2 (y up), mapped into view
// pixels by `toView`. Corners and curves keep their proportions when the square is
// stretched; curve detail follows the drawn size.
void ShapeOutline(const Sprite& sprite, const Affine2& toView, std::vector<Vec2>& out);

// Fills a closed outline that every point of which `centre` can see (convex or star-shaped).
void FillOutline(DrawList& list, Vec2 centre, std::span<const Vec2> outline, ColorRgba color);

// The unit square mapped by `toView`, textured with the whole bitmap and tinted.
void TexturedQuad(DrawList& list, const BitmapPtr& texture, const Affine2& toView, ColorRgba tint);

struct StrokeStyle {
  float startWidth = 1;  // pixels
  float endWidth = 1;
  ColorRgba startColor;
  ColorRgba endColor;
  int cornerVertices = 0;  // extra vertices rounding each corner; 0 gives a bevel
};

// A thick strip through the points; width and colour run from start to end along the length.
void StrokePolyline(DrawList& list, std::span<const Vec2> points, const StrokeStyle& style);

// The triangles of a round join (the same fan a fine corner was always made of), appended
// with indices counting from the first vertex of `vertices`.
void JoinTriangles(const RoundJoin& join, std::vector<Vertex>& vertices,
                   std::vector<uint32_t>& indices);

// A thin closed or open outline of constant width and colour (debug drawing).
void StrokeLines(DrawList& list, std::span<const Vec2> points, bool closed, float width,
                 ColorRgba color);

}  // namespace rw::geometry
