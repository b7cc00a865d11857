#pragma once
// A collider shaped like the mesh of the MeshFilter on the same object: a
// triangle mesh when static, its convex hull when it moves with a Rigidbody.
#include "engine/physics/collider.h"

namespace zw {

class MeshCollider : public Collider {
 public:
  static void Reflect(FieldBuilder<MeshCollider>& f) { ReflectCollider(f); }
  ColliderShape Shape() const override;
};

}  // namespace zw
