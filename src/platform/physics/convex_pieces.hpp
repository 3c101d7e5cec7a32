#pragma once

#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "platform/scene/math.hpp"

namespace rw {

enum class PiecesResult { Ok, Degenerate, SelfCrossing };

// Splits a simple polygon path (either winding) into convex Box2D polygons: the polygon
// itself when it is convex with at most 8 corners, else triangles. Shapes are filled
// directly, without a skin radius, so that touching means the outlines meet; Box2D's own
// Set() asserts on inputs that a moving rope can produce (near-duplicate corners).
// The path is tidied in place (repeated and straight corners dropped, counter-clockwise).
PiecesResult BuildConvexPieces(std::vector<Vec2>& path, std::vector<b2PolygonShape>& out);

}  // namespace rw
