/*
 * Supplies the small value types for places, colours and 2D transforms, with the arithmetic
 * between them. Affine2 carries the placement of objects: FromTrs builds one from position, angle
 * and scale, products chain them from child to parent, and Inverse leads back.
 */
#pragma once

#include <cmath>

namespace rw {

// World units unless a caller says screen pixels.
struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  constexpr Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  constexpr Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec2, Vec2) = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float LengthSquared() const { return x * x + y * y; }
  Vec2 Normalized() const {
    const float len = Length();
    // A vector too short to have a usable direction gives (0, 0) instead of a division by almost
    // zero.
    return len > 1e-12f ? Vec2{x / len, y / len} : Vec2{};
  }
};

constexpr float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
// Positive when b lies counter-clockwise of a with y up: (1, 0) and (0, 1) give 1, swapped they
// give -1.
constexpr float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
inline float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vec2 does not become a Vec3 with z 0 unnoticed.
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 XY() const { return {x, y}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  friend constexpr bool operator==(Vec3, Vec3) = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

struct ColorRgba {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend constexpr bool operator==(ColorRgba, ColorRgba) = default;
};

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// t is not clamped: from 0 to 10, a t of 1.5 gives 15.
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
constexpr ColorRgba Lerp(ColorRgba a, ColorRgba b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Signed difference b - a folded into (-180, 180]: the shortest way round from a to b.
inline float DeltaAngle(float a, float b) {
  // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which
  // becomes -20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// 2D affine map: p' = [a c; b d] p + [tx ty]. Rotation about z and scale in x and y; z is
// carried along unchanged (it only orders drawing).
struct Affine2 {
  // (a, b) is where the x axis lands and (c, d) where the y axis lands.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales first, then turns, then moves. At 90 degrees with scale (2, 1) the x axis lands on
  // about (0, 2) and the y axis on about (-1, 0).
  static Affine2 FromTrs(Vec2 t, float degrees, Vec2 scale) {
    const float r = degrees * kDegToRad;
    // Most objects are upright; cos and sin of (signed) zero are exact without the calls.
    const float cs = degrees == 0 ? 1.0f : std::cos(r), sn = degrees == 0 ? r : std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, t.x, t.y};
  }
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // For directions and offsets, which must not pick up the translation.
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The right-hand map is applied first, so a parent's matrix goes on the left of its child's.
  friend constexpr Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  Affine2 Inverse() const {
    const float det = a * d - b * c;
    // A map flattened by a zero scale has no inverse; with inv 0 every point goes to the origin
    // rather than to infinity. For scale 2 and tx 6, det is 4 and x becomes 0.5x - 3, so 10 goes
    // back to 2.
    const float inv = std::abs(det) > 1e-20f ? 1.0f / det : 0.0f;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace rw
