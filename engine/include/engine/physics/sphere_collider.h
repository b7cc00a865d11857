#pragma once
// A sphere; with a non-uniform object scale the largest axis sets the radius.
#include "engine/physics/collider.h"

namespace zw {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Reflect(FieldBuilder<SphereCollider>& f) {
    ReflectCollider(f);
    f.Field("radius", &SphereCollider::radius);
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
  }
};

}  // namespace zw
