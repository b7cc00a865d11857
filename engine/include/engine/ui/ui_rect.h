#pragma once
// Rectangles of the interface: x, y of the top-left corner, width and height,
// with y running down (design units or screen pixels, as stated where used).
#include "engine/math.h"

namespace zw {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;

  Vec2 position() const { return {x, y}; }
  Vec2 size() const { return {w, h}; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  // Edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  UiRect Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
  bool operator==(const UiRect&) const = default;
};

}  // namespace zw
