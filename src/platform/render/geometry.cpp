#include "platform/render/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace rw::geometry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFringe = 0.5f;  // half the soft edge, pixels, on each side of the true edge

ColorRgba Transparent(ColorRgba c) {
  return {c.r, c.g, c.b, 0};
}

Vec2 Perp(Vec2 v) {
  return {-v.y, v.x};
}

// How many straight pieces make a smooth curve of this radius in pixels.
int CurveSegments(float radiusPx, int minimum) {
  return std::clamp(static_cast<int>(radiusPx * 0.6f) + 8, minimum, 128);
}

void Ellipse(float hx, float hy, std::vector<Vec2>& out) {
  const int n = CurveSegments(std::max(hx, hy), 16);
  for (int i = 0; i < n; ++i) {
    const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({hx * std::cos(a), hy * std::sin(a)});
  }
}

void RegularPolygon(float hx, float hy, int corners, float innerRatio, bool star,
                    std::vector<Vec2>& out) {
  corners = std::max(corners, 3);
  const int n = star ? corners * 2 : corners;
  for (int i = 0; i < n; ++i) {
    const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float r = (star && (i % 2 == 1)) ? std::clamp(innerRatio, 0.05f, 1.0f) : 1.0f;
    out.push_back({hx * r * std::cos(a), hy * r * std::sin(a)});
  }
}

void RoundedBox(float hx, float hy, float cornerRatio, std::vector<Vec2>& out) {
  const float r = std::clamp(cornerRatio, 0.0f, 1.0f) * std::min(hx, hy);
  if (r < 0.25f) {
    out.insert(out.end(), {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}});
    return;
  }
  const int steps = std::max(CurveSegments(r, 4) / 4, 3);
  const Vec2 centres[4] = {
      {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= steps; ++i) {
      const float a =
          kPi / 2 *
          (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps));
      out.push_back(centres[corner] + Vec2{r * std::cos(a), r * std::sin(a)});
    }
  }
}

float SignedArea(std::span<const Vec2> pts) {
  float area = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += Cross(pts[j], pts[i]);
  return area / 2;
}

}  // namespace

void ShapeOutline(const Sprite& sprite, const Affine2& toView, std::vector<Vec2>& out) {
  out.clear();
  // Build in a frame whose units are pixels, so curves stay round on stretched squares.
  const float sx = std::hypot(toView.a, toView.b);
  const float sy = std::hypot(toView.c, toView.d);
  if (sx < 1e-4f || sy < 1e-4f) return;
  const float hx = sx / 2, hy = sy / 2;
  switch (sprite.shape) {
    case SpriteShape::Box:
      out.insert(out.end(), {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}});
      break;
    case SpriteShape::Circle:
      Ellipse(hx, hy, out);
      break;
    case SpriteShape::RoundedBox:
      RoundedBox(hx, hy, sprite.cornerRadius, out);
      break;
    case SpriteShape::Polygon:
      RegularPolygon(hx, hy, sprite.sides, 1, false, out);
      break;
    case SpriteShape::Star:
      RegularPolygon(hx, hy, sprite.sides, sprite.innerRadius, true, out);
      break;
  }
  for (Vec2& p : out) p = toView.Apply({p.x / sx, p.y / sy});
}

void FillOutline(DrawList& list, Vec2 centre, std::span<const Vec2> outline, ColorRgba color) {
  const size_t n = outline.size();
  if (n < 3 || color.a <= 0) return;
  // Outward normals depend on the winding, which a mirrored transform reverses.
  const float outward = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
  DrawBatch& batch = list.BatchFor(nullptr);
  MeshBuilder mesh(batch);
  const uint32_t c = mesh.Add(MakeVertex(centre, color));
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = outline[(i + n - 1) % n];
    const Vec2 next = outline[(i + 1) % n];
    const Vec2 n0 = Perp(outline[i] - prev).Normalized() * -outward;
    const Vec2 n1 = Perp(next - outline[i]).Normalized() * -outward;
    Vec2 normal = (n0 + n1).Normalized();
    // Keep the fringe about one pixel wide across sharp corners, within limits.
    const float cosHalf = std::max(Dot(normal, n1), 0.35f);
    normal = normal * (kFringe / cosHalf);
    mesh.Add(MakeVertex(outline[i] - normal, color));
    mesh.Add(MakeVertex(outline[i] + normal, Transparent(color)));
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
    const uint32_t inI = 1 + 2 * i, outI = 2 + 2 * i, inJ = 1 + 2 * j, outJ = 2 + 2 * j;
    mesh.Triangle(c, inI, inJ);
    mesh.Quad(inI, outI, outJ, inJ);
  }
}

void TexturedQuad(DrawList& list, const BitmapPtr& texture, const Affine2& toView, ColorRgba tint) {
  if (!texture || tint.a <= 0) return;
  DrawBatch& batch = list.BatchFor(texture);
  MeshBuilder mesh(batch);
  // Texture rows run top to bottom; the unit square's +y is up.
  const uint32_t a = mesh.Add(MakeVertex(toView.Apply({-0.5f, 0.5f}), tint, {0, 0}));
  const uint32_t b = mesh.Add(MakeVertex(toView.Apply({0.5f, 0.5f}), tint, {1, 0}));
  const uint32_t c = mesh.Add(MakeVertex(toView.Apply({0.5f, -0.5f}), tint, {1, 1}));
  const uint32_t d = mesh.Add(MakeVertex(toView.Apply({-0.5f, -0.5f}), tint, {0, 1}));
  mesh.Quad(a, b, c, d);
}

namespace {

struct StripPoint {
  Vec2 p;
  float half;  // half width, pixels
  ColorRgba color;
};

// One soft-edged band across a point: outer left, inner left, inner right, outer right.
void AddCrossSection(MeshBuilder& mesh, const StripPoint& s, Vec2 normal) {
  const float inner = std::max(s.half - kFringe, 0.0f);
  const float outer = s.half + kFringe;
  // Lines thinner than a pixel fade instead of vanishing.
  ColorRgba solid = s.color;
  if (s.half < kFringe * 2) solid.a *= std::max(s.half / (kFringe * 2), 0.1f);
  mesh.Add(MakeVertex(s.p + normal * outer, Transparent(solid)));
  mesh.Add(MakeVertex(s.p + normal * inner, solid));
  mesh.Add(MakeVertex(s.p - normal * inner, solid));
  mesh.Add(MakeVertex(s.p - normal * outer, Transparent(solid)));
}

// Round (or bevelled) outer side of a corner: a fan from the corner point between the two
// segments' outer edges.
void AddCorner(MeshBuilder& mesh, Vec2 centre, float inner, float outer, ColorRgba color, Vec2 from,
               Vec2 to, int steps) {
  const float angle = std::atan2(Cross(from, to), Dot(from, to));
  const uint32_t c = mesh.Add(MakeVertex(centre, color));
  uint32_t prevIn = 0, prevOut = 0;
  for (int i = 0; i <= steps; ++i) {
    const float a = angle * static_cast<float>(i) / static_cast<float>(steps);
    const float cs = std::cos(a), sn = std::sin(a);
    const Vec2 dir{from.x * cs - from.y * sn, from.x * sn + from.y * cs};
    const uint32_t in = mesh.Add(MakeVertex(centre + dir * inner, color));
    const uint32_t out = mesh.Add(MakeVertex(centre + dir * outer, Transparent(color)));
    if (i > 0) {
      mesh.Triangle(c, prevIn, in);
      mesh.Quad(prevIn, prevOut, out, in);
    }
    prevIn = in;
    prevOut = out;
  }
}

// A fan this fine is a true arc to the eye and to the pixel (its chords stay within 1/50
// pixel of the circle), so it is handed to the backend as a join to fill exactly.
bool ArcIsFine(float outer, Vec2 from, Vec2 to, int steps) {
  const float angle = std::abs(std::atan2(Cross(from, to), Dot(from, to)));
  return outer * (1 - std::cos(angle / (2 * static_cast<float>(steps)))) < 0.02f;
}

}  // namespace

void StrokePolyline(DrawList& list, std::span<const Vec2> points, const StrokeStyle& style) {
  // Drop repeated points: they have no direction.
  std::vector<Vec2>& pts = list.Scratch().strip;
  pts.clear();
  for (Vec2 p : points)
    if (pts.empty() || (p - pts.back()).LengthSquared() > 1e-6f) pts.push_back(p);
  if (pts.size() < 2) return;

  std::vector<float>& along = list.Scratch().along;
  along.assign(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Distance(pts[i - 1], pts[i]);
  const float total = along.back();
  auto at = [&](size_t i) {
    const float t = total > 0 ? along[i] / total : 0;
    return StripPoint{pts[i], std::max(Lerp(style.startWidth, style.endWidth, t), 0.0f) / 2,
                      Lerp(style.startColor, style.endColor, t)};
  };

  DrawBatch& batch = list.BatchFor(nullptr);
  const int steps = std::max(style.cornerVertices, 0) + 1;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const StripPoint a = at(i), b = at(i + 1);
    const Vec2 normal = Perp(b.p - a.p).Normalized();
    MeshBuilder mesh(batch);
    AddCrossSection(mesh, a, normal);
    AddCrossSection(mesh, b, normal);
    mesh.Quad(0, 1, 5, 4);
    mesh.Quad(1, 2, 6, 5);
    mesh.Quad(2, 3, 7, 6);
    if (i + 2 < pts.size()) {
      const Vec2 nextNormal = Perp(pts[i + 2] - b.p).Normalized();
      const float turn = Cross(b.p - a.p, pts[i + 2] - b.p);
      if (std::abs(Cross(normal, nextNormal)) > 1e-4f || Dot(normal, nextNormal) < 0) {
        // The outer side of the turn is the side the normals swing away from.
        const float side = turn > 0 ? -1.0f : 1.0f;
        const Vec2 from = normal * side, to = nextNormal * side;
        const float inner = std::max(b.half - kFringe, 0.0f);
        const float outer = b.half + kFringe;
        if (ArcIsFine(outer, from, to, steps)) {
          RoundJoin join{b.p, inner, outer, from, to, steps};
          join.r = ToByte(b.color.r);
          join.g = ToByte(b.color.g);
          join.b = ToByte(b.color.b);
          join.a = ToByte(b.color.a);
          batch.joins.push_back(join);
        } else {
          MeshBuilder corner(batch);
          AddCorner(corner, b.p, inner, outer, b.color, from, to, steps);
        }
      }
    }
  }
}

void JoinTriangles(const RoundJoin& join, std::vector<Vertex>& vertices,
                   std::vector<uint32_t>& indices) {
  DrawBatch scratch;
  scratch.vertices.swap(vertices);
  scratch.indices.swap(indices);
  MeshBuilder mesh(scratch);
  const ColorRgba color{static_cast<float>(join.r) / 255, static_cast<float>(join.g) / 255,
                        static_cast<float>(join.b) / 255, static_cast<float>(join.a) / 255};
  AddCorner(mesh, join.centre, join.inner, join.outer, color, join.from, join.to, join.steps);
  scratch.vertices.swap(vertices);
  scratch.indices.swap(indices);
}

void StrokeLines(DrawList& list, std::span<const Vec2> points, bool closed, float width,
                 ColorRgba color) {
  std::vector<Vec2> pts(points.begin(), points.end());
  if (closed && pts.size() > 2) {
    pts.push_back(pts.front());
    pts.push_back(pts[1]);  // so the closing corner is joined too
  }
  StrokeStyle style{width, width, color, color, 2};
  StrokePolyline(list, pts, style);
}

}  // namespace rw::geometry
