#include "platform/physics/convex_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace rw {

namespace {

constexpr float kSamePoint = 1e-6f;
// Corners this close to a straight line are dropped: sin of the turn below this.
constexpr float kStraight = 1e-6f;
constexpr float kMinArea = 1e-9f;

// The index after i around a ring of n corners, without a division (rope outlines are rebuilt
// every step).
size_t Next(size_t i, size_t n) {
  return i + 1 == n ? 0 : i + 1;
}
size_t Previous(size_t i, size_t n) {
  return i == 0 ? n - 1 : i - 1;
}

bool Same(Vec2 a, Vec2 b) {
  return (a - b).LengthSquared() <= kSamePoint * kSamePoint;
}

// A corner between edges ab and bc that turns by (nearly) nothing, or folds straight back.
bool Straight(Vec2 ab, Vec2 bc) {
  const float cross = Cross(ab, bc);
  return cross * cross <= kStraight * kStraight * ab.LengthSquared() * bc.LengthSquared();
}

float SignedArea(std::span<const Vec2> p) {
  float area = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) area += Cross(p[i], p[Next(i, n)]);
  return area * 0.5f;
}

// Drops repeated corners (the closing one too) and corners on a straight line; false when a
// corner is not finite.
bool Clean(std::vector<Vec2>& p) {
  size_t kept = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 v = p[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    if (kept == 0 || !Same(p[kept - 1], v)) p[kept++] = v;
  }
  p.resize(kept);
  while (p.size() > 1 && Same(p.front(), p.back())) p.pop_back();
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const size_t n = p.size();
      const Vec2 a = p[Previous(i, n)], b = p[i], c = p[Next(i, n)];
      // Straight corners and zero-width spikes add no area.
      if (Straight(b - a, c - b)) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return true;
}

// Whether two edges that share no corner cross each other (meeting end to end or along a
// line is not crossing: outlines with a slit to a hole run two edges along each other).
bool EdgesCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const auto apart = [](float s, float t) { return (s > 0 && t < 0) || (s < 0 && t > 0); };
  return apart(Cross(b - a, c - a), Cross(b - a, d - a)) &&
         apart(Cross(d - c, a - c), Cross(d - c, b - c));
}

// Every pair of edges that are not neighbours; stage outlines have tens of corners at most and
// are built once.
bool CrossesItself(std::span<const Vec2> p) {
  const size_t n = p.size();
  for (size_t i = 0; i + 2 < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (EdgesCross(p[i], p[i + 1], p[j], p[Next(j, n)])) return true;
    }
  return false;
}

bool IsConvexCcw(std::span<const Vec2> p) {
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const size_t j = Next(i, n);
    if (Cross(p[j] - p[i], p[Next(j, n)] - p[j]) <= 0) return false;
  }
  return true;
}

// Counter-clockwise convex corners in, a Box2D polygon out.
b2PolygonShape MakePolygon(std::span<const Vec2> p) {
  b2PolygonShape shape;
  shape.m_radius = 0;
  shape.m_count = static_cast<int32>(p.size());
  float area = 0;
  b2Vec2 centroid(0, 0);
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 a = p[i], b = p[Next(i, n)];
    shape.m_vertices[i].Set(a.x, a.y);
    const Vec2 e = (b - a).Normalized();
    shape.m_normals[i].Set(e.y, -e.x);
    const float cross = Cross(a - p[0], b - p[0]);
    area += cross * 0.5f;
    const Vec2 c = (p[0] + a + b) * (cross / 6.0f);
    centroid += b2Vec2(c.x, c.y);
  }
  shape.m_centroid =
      area > 0 ? b2Vec2(centroid.x / area, centroid.y / area) : b2Vec2(p[0].x, p[0].y);
  return shape;
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// One pass over a small outline that needs no cleaning: finite corners, no two the same,
// every corner turning the same way by more than a straight line, and the edges turning round
// once (a star's turn the same way but go round twice). Rope segments, rebuilt every step, are
// such quadrilaterals.
bool AlreadyConvex(std::span<const Vec2> p) {
  const size_t n = p.size();
  if (n < 3 || n > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  int turn = 0;
  // Turning round once, the edges point downward in one unbroken run.
  int downwardRuns = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[Next(i, n)], c = p[Next(Next(i, n), n)];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || Same(a, b) || Straight(b - a, c - b))
      return false;
    const int side = Cross(b - a, c - b) > 0 ? 1 : -1;
    if (turn != 0 && side != turn) return false;
    turn = side;
    downwardRuns += (b.y < a.y) & !(c.y < b.y);
  }
  return downwardRuns == 1;
}

}  // namespace

PiecesResult BuildConvexPieces(std::vector<Vec2>& p, std::vector<b2PolygonShape>& out) {
  out.clear();
  if (AlreadyConvex(p)) {
    const float area = SignedArea(p);
    if (std::abs(area) < kMinArea) return PiecesResult::Degenerate;
    if (area < 0) std::reverse(p.begin(), p.end());
    out.push_back(MakePolygon(p));
    return PiecesResult::Ok;
  }
  if (!Clean(p) || p.size() < 3) return PiecesResult::Degenerate;
  if (CrossesItself(p)) return PiecesResult::SelfCrossing;
  const float area = SignedArea(p);
  if (std::abs(area) < kMinArea) return PiecesResult::Degenerate;
  if (area < 0) std::reverse(p.begin(), p.end());

  if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvexCcw(p)) {
    out.push_back(MakePolygon(p));
    return PiecesResult::Ok;
  }

  // Ear clipping: cut off a convex corner whose triangle holds no other corner, repeatedly.
  std::vector<Vec2> ring = p;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    bool cut = false;
    for (size_t i = 0; i < n; ++i) {
      const Vec2 a = ring[Previous(i, n)], b = ring[i], c = ring[Next(i, n)];
      if (Cross(b - a, c - b) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == Next(i, n) || j == Previous(i, n)) continue;
        if (PointInTriangle(ring[j], a, b, c)) empty = false;
      }
      if (!empty) continue;
      const Vec2 tri[3] = {a, b, c};
      if (SignedArea(tri) >= kMinArea) out.push_back(MakePolygon(tri));
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
      break;
    }
    if (!cut) {
      // Cuts can leave a straight corner, which is never an ear; drop it and go on.
      for (size_t i = 0; i < n && !cut; ++i) {
        const Vec2 a = ring[Previous(i, n)], b = ring[i], c = ring[Next(i, n)];
        if (Straight(b - a, c - b)) {
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
          cut = true;
        }
      }
    }
    if (!cut) {
      out.clear();
      return PiecesResult::SelfCrossing;
    }
  }
  const Vec2 tri[3] = {ring[0], ring[1], ring[2]};
  if (SignedArea(tri) >= kMinArea) out.push_back(MakePolygon(tri));
  if (out.empty()) return PiecesResult::Degenerate;
  return PiecesResult::Ok;
}

}  // namespace rw
