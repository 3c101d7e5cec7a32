#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/fields.hpp"

namespace rw {

enum class SpriteShape { Box, Circle, RoundedBox, Polygon, Star };

// What a sprite renderer or an interface image shows: a simple shape, or a PNG image under
// the assets folder when `image` is set. It fills the drawn rectangle; the colour of the
// renderer tints it. Authored as {"shape": "Star", "sides": 5} or {"image": "ui/hand.png"}.
struct Sprite {
  static constexpr std::array<std::string_view, 5> kShapeNames = {"Box", "Circle", "RoundedBox",
                                                                  "Polygon", "Star"};

  SpriteShape shape = SpriteShape::Box;
  std::string image;           // relative to the assets folder; wins over the shape when set
  int sides = 5;               // corners of a polygon, points of a star (3 or more)
  float cornerRadius = 0.25f;  // rounded box: radius as a fraction of the shorter half side
  float innerRadius = 0.5f;    // star: inner radius as a fraction of the outer one

  bool IsImage() const { return !image.empty(); }

  void VisitFields(FieldVisitor& v) {
    v.Field("shape", shape, kShapeNames);
    v.Field("image", image);
    v.Field("sides", sides);
    // More corners than pixels on a curve buy nothing and cost memory per frame.
    v.Range("sides", sides, 3, 1000);
    v.Field("cornerRadius", cornerRadius);
    v.Field("innerRadius", innerRadius);
  }

  friend bool operator==(const Sprite&, const Sprite&) = default;

  static Sprite Shape(SpriteShape shape) {
    Sprite s;
    s.shape = shape;
    return s;
  }
  static Sprite Image(std::string path) {
    Sprite s;
    s.image = std::move(path);
    return s;
  }
};

}  // namespace rw
