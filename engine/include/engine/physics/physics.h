#pragma once
// The physics module: a rigid-body world stepped once per fixed step (0.02 s
// of game time), so runs with the same inputs give the same results and a
// time scale of 0 freezes every body.
//
// Each fixed step:
//   1. Bodies pick up poses that game code wrote into transforms (kinematic
//      and static colliders always, dynamic bodies only when moved since the
//      physics last wrote them), edited settings and shapes, and waiting forces.
//   2. The world advances by one step.
//   3. Dynamic bodies write their pose back into their transforms.
//   4. Trigger and collision begins (and trigger exits) are collected, then
//      dispatched to the components on the objects involved.
// Before rendering, dynamic bodies show the pose interpolated between the last
// two steps; the simulated pose is kept separately.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/math.h"
#include "engine/module.h"
#include "engine/physics/raycast_hit.h"

namespace zw {

class Collider;
class Rigidbody;

struct PhysicsDef {
  Vec3 gravity{0, -9.81f, 0};
};

class Physics final : public EngineModule {
 public:
  explicit Physics(const PhysicsDef& def = {});
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The module of the running engine (the most recently created one), or nullptr.
  static Physics* Current();

  const char* name() const override { return "physics"; }
  void FixedStep(float dt) override;
  void PreRender() override;

  // The first non-trigger collider along a ray, on a layer in layerMask.
  // direction need not be unit length. An unbounded ray reaches kMaxRayLength.
  // Static: false when there is no physics module.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float maxDistance = kRayInfinity, uint32_t layerMask = kAllLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kRayInfinity,
                      uint32_t layerMask = kAllLayers);
  // The same on this module's world.
  bool CastRay(const Ray& ray, RaycastHit& hit, float maxDistance = kRayInfinity,
               uint32_t layerMask = kAllLayers);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Objects in the simulated world: rigid bodies and static colliders.
  int worldObjectCount() const;
  int triggerCount() const;
  int stepCount() const;

  // Called by the physics components.
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  // Builds the shape of a fixed mesh collider of a scene being loaded ahead
  // of its placement (a triangle mesh takes a while); placing the collider
  // takes it when nothing it was built from changed meanwhile.
  void PrebuildShape(const Collider& collider);
  void WakeUp(Rigidbody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Physics* previous_ = nullptr;
};

}  // namespace zw
