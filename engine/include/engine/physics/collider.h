#pragma once
// Colliders give an object a shape in the physics world. A collider belongs to
// the nearest Rigidbody on its object or above it (the body's compound shape);
// without one it is static and follows its object when game code moves it.
// Trigger colliders do not collide: they report OnTriggerEnter/Exit instead.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

class Physics;
class Rigidbody;
struct MeshData;

// What a collider asks the physics module to build, in the object's own
// axes before scaling. Compared step by step to notice edits.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center{0};
  Vec3 size{1};        // box: full size
  float radius = 0.5f; // sphere, capsule
  float height = 2.0f; // capsule: end to end, caps included
  int axis = 1;        // capsule: 0 x, 1 y, 2 z
  const MeshData* mesh = nullptr;
  uint64_t meshRevision = 0;
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};

  ~Collider() override;

  // The body this collider moves with, or nullptr when static.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Preload() override;  // a fixed mesh shape is built in the loading frames

 protected:
  template <class T>
  static void ReflectCollider(FieldBuilder<T>& f) {
    f.template Field<bool>("isTrigger", &Collider::isTrigger);
    f.template Field<Vec3>("center", &Collider::center);
  }

 private:
  friend class Physics;
  void Unregister();

  Physics* physics_ = nullptr;
  void* record_ = nullptr;
};

}  // namespace zw
