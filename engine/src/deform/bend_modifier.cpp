#include "engine/deform/bend_modifier.h"

#include <algorithm>
#include <cmath>

namespace zw {

// In the plane of the axis (u) and the bend direction (v), the bounded part
// of the axis becomes an arc of radius length / angle about the point at
// distance radius along v from the gizmo, each point keeping its distance
// from the arc's centre line; beyond the bounds the mesh goes on along the
// arc's tangent.
Vec3 BendModifier::Deform(Vec3 p) const {
  const float length = upperBound - lowerBound;
  const float theta = glm::radians(angle);
  if (std::fabs(theta) < 1e-6f || length <= 0) return p;
  const int a = static_cast<int>(axis);
  const int b = (a + 1) % 3;
  const float u = p[a] - gizmoPosition[a];
  const float v = p[b] - gizmoPosition[b];
  const float k = theta / length;
  const float radius = 1.0f / k;
  const float inside = std::clamp(u, lowerBound, upperBound);
  const float beyond = u - inside;
  const float phi = k * inside;
  const float c = std::cos(phi), s = std::sin(phi);
  const float bentU = (radius - v) * s + beyond * c;
  const float bentV = radius - (radius - v) * c + beyond * s;
  p[a] = gizmoPosition[a] + bentU;
  p[b] = gizmoPosition[b] + bentV;
  return p;
}

MeshModifier::Settings BendModifier::CurrentSettings() const {
  return {angle, static_cast<float>(axis), gizmoPosition.x, gizmoPosition.y, gizmoPosition.z, lowerBound, upperBound, 0};
}

void BendModifier::Reflect(FieldBuilder<BendModifier>& f) {
  f.Field("angle", &BendModifier::angle)
      .Enum("axis", &BendModifier::axis, DeformAxisNames())
      .Field("gizmoPosition", &BendModifier::gizmoPosition)
      .Field("lowerBound", &BendModifier::lowerBound)
      .Field("upperBound", &BendModifier::upperBound);
}

ZW_REGISTER_COMPONENT(BendModifier);

}  // namespace zw
