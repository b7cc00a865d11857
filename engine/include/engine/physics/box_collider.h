#pragma once
// An axis-aligned box in the object's own axes.
#include "engine/physics/collider.h"

namespace zw {

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  static void Reflect(FieldBuilder<BoxCollider>& f) {
    ReflectCollider(f);
    f.Field("size", &BoxCollider::size);
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
  }
};

}  // namespace zw
