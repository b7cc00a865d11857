#pragma once
// A half-line in world space: origin plus a unit direction.
#include "engine/math.h"

namespace zw {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace zw
