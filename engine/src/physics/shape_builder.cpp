// Turns a collider's description and its object's world scale into a Bullet
// shape. Sizes are baked into the shape (Bullet transforms carry no scale);
// an edit or a scale change makes the physics module build the shape again.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "physics/mesh_shape.h"
#include "physics/physics_internal.h"

namespace zw::physics_detail {

namespace {

// Objects grown from zero scale still get a (tiny) valid shape.
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

float MaxAxis(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

std::unique_ptr<btCollisionShape> MakeBox(Vec3 size, Vec3 scale) {
  Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps the margin inside the box; small boxes need a smaller one.
  float smallest = std::min(half.x, std::min(half.y, half.z));
  box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
  return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height, int axis, Vec3 scale) {
  axis = std::clamp(axis, 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, scale[i]);
  float r = std::max(std::abs(radius) * across, kMinExtent);
  float h = std::abs(height) * scale[axis];
  float cylinder = std::max(h - 2 * r, 0.0f);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace

void BuildShape(const Collider& collider, const ColliderShape& desc, Vec3 scale, bool convex,
                BuiltShape& out) {
  out = BuiltShape{};
  Vec3 s = glm::max(glm::abs(scale), Vec3(kMinExtent));
  out.center = desc.center * scale;
  switch (desc.kind) {
    case ColliderShape::Kind::Box:
      out.shape = MakeBox(desc.size, s);
      break;
    case ColliderShape::Kind::Sphere:
      out.shape = std::make_unique<btSphereShape>(std::max(std::abs(desc.radius) * MaxAxis(s), kMinExtent));
      break;
    case ColliderShape::Kind::Capsule:
      out.shape = MakeCapsule(desc.radius, desc.height, desc.axis, s);
      break;
    case ColliderShape::Kind::Mesh:
      BuildMeshShape(collider, desc, scale, convex, out);
      break;
  }
  if (!out.shape) out.shape = std::make_unique<btEmptyShape>();
}

}  // namespace zw::physics_detail
