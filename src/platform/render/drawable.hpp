#pragma once

namespace rw {

class DrawContext;

// A component that draws. The render system walks the live scene after the frame's logic,
// asks every active and enabled drawable to add its triangles, and sorts them: the world
// first (through the main camera) by sorting order, then the interface canvas on top.
class Drawable {
 public:
  enum class Space { World, Screen };

  virtual ~Drawable() = default;
  virtual Space DrawSpace() const = 0;
  // World: lower orders are drawn first; at equal orders the farther object (larger z) is
  // drawn first, then scene order. Screen: the canvas's order, then scene order.
  virtual int SortingOrder() const = 0;
  virtual void Draw(DrawContext& context) const = 0;
};

}  // namespace rw
