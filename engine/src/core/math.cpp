#include "engine/math.h"

namespace zw {

// Rotation order Z, then X, then Y (in world terms: roll, pitch, yaw last).
Quat QuatFromEulerDeg(Vec3 e) {
  Vec3 r = glm::radians(e);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerDegFromQuat(Quat q) {
  // Inverse of QuatFromEulerDeg (YXZ order).
  Mat4 m = glm::mat4_cast(glm::normalize(q));
  float x, y, z;
  float m12 = m[2][1];  // row 1, column 2
  float sx = -m12;
  sx = glm::clamp(sx, -1.0f, 1.0f);
  x = std::asin(sx);
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (d[i] < 0) d[i] += 360.0f;
  return d;
}

}  // namespace zw
