#pragma once
// Rays and what they hit.
#include <cstdint>
#include <limits>

#include "engine/math.h"
#include "engine/ray.h"

namespace zw {

class Collider;
class GameObject;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kRayInfinity = std::numeric_limits<float>::infinity();
// Rays without a length limit are cast this far (metres).
inline constexpr float kMaxRayLength = 10000.0f;

// Valid until objects are destroyed or colliders disabled.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  GameObject* gameObject() const;  // the collider's object
};

}  // namespace zw
