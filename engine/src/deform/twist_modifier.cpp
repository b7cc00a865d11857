/*
 * Turns points about a coordinate axis through the origin, by an angle growing evenly along it.
 * Prepare must run before Deform, since it measures the mesh's extent.
 */
#include "engine/deform/twist_modifier.h"

#include <algorithm>
#include <cmath>

namespace zw {

void TwistModifier::Prepare(const MeshData& input) {
  const int a = static_cast<int>(axis);
  low_ = high_ = 0;
  if (input.positions.empty()) return;
  low_ = high_ = input.positions.front()[a];
  for (const Vec3& p : input.positions) {
    low_ = std::min(low_, p[a]);
    high_ = std::max(high_, p[a]);
  }
}

Vec3 TwistModifier::Deform(Vec3 p) const {
  const int a = static_cast<int>(axis);
  // A mesh flat along the axis has no extent to divide by and stays unchanged.
  if (angle == 0 || high_ <= low_) return p;
  // With angle 90, low_ 0 and high_ 2, a point at 1 turns 45 degrees.
  const float phi = glm::radians(angle) * (p[a] - low_) / (high_ - low_);
  Vec3 dir{0, 0, 0};
  dir[a] = 1;
  return glm::angleAxis(phi, dir) * p;
}

MeshModifier::Settings TwistModifier::CurrentSettings() const {
  return {angle, static_cast<float>(axis), 0, 0, 0, 0, 0, 0};
}

void TwistModifier::Reflect(FieldBuilder<TwistModifier>& f) {
  f.Field("angle", &TwistModifier::angle).Enum("axis", &TwistModifier::axis, DeformAxisNames());
}

ZW_REGISTER_COMPONENT(TwistModifier);

}  // namespace zw
