#pragma once
// A capsule along one of the object's axes; height is end to end, caps included.
#include "engine/physics/collider.h"

namespace zw {

class CapsuleCollider : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };
  float radius = 0.5f;
  float height = 2.0f;
  Direction direction = Direction::Y;

  static void Reflect(FieldBuilder<CapsuleCollider>& f) {
    ReflectCollider(f);
    f.Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
    f.Enum("direction", &CapsuleCollider::direction,
           {{"X", Direction::X}, {"Y", Direction::Y}, {"Z", Direction::Z}});
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = static_cast<int>(direction);
    return s;
  }
};

}  // namespace zw
