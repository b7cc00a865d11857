#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move
// under gravity, forces and contacts. The physics module owns the simulated
// body; this component holds the settings and the forces waiting for the next
// fixed step.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

class Physics;

// How AddForce / AddTorque values are applied.
enum class ForceMode {
  Force,           // over one fixed step: dv = F * dt / mass
  Impulse,         // at once: dv = F / mass
  VelocityChange,  // at once: dv = F, whatever the mass
  Acceleration,    // over one fixed step, whatever the mass: dv = F * dt
};

enum class CollisionDetection {
  Discrete,    // contacts found at the end of each step
  Continuous,  // fast bodies are swept so they do not pass through thin walls
};

class Rigidbody : public Component {
 public:
  // Settings; changes are picked up at the next fixed step.
  float mass = 1.0f;
  float drag = 0.0f;           // linear damping per second
  float angularDrag = 0.05f;   // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;    // held at its object's pose, moved only by game code
  CollisionDetection collisionDetection = CollisionDetection::Discrete;

  static void Reflect(FieldBuilder<Rigidbody>& f);
  // Bodies of one scene file: every pair of bodies that touch costs contact
  // memory, so thousands piled at one point would take gigabytes.
  static constexpr int kMaxPerScene = 500;

  ~Rigidbody() override;

  // World-space velocity (metres per second) and angular velocity (radians
  // per second). Setting them on a kinematic body does nothing.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  // The simulated pose (the transform may show a pose interpolated for rendering).
  Vec3 position() const;
  Quat rotation() const;

  // Forces in world axes, or in the body's own axes (Relative). Ignored while
  // kinematic; waiting forces are applied at the next fixed step.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  struct Pending {
    Vec3 deltaV{0};         // linear velocity change
    Vec3 torque{0};         // torque integrated over the next step
    Vec3 torqueImpulse{0};  // angular impulse
    Vec3 deltaW{0};         // angular velocity change
    bool setVelocity = false;
    bool setAngularVelocity = false;
    Vec3 velocity{0};
    Vec3 angularVelocity{0};
    bool any = false;
  };
  void Unregister();

  Physics* physics_ = nullptr;  // the module this body is registered with
  void* record_ = nullptr;      // the module's record of this body
  Pending pending_;
};

}  // namespace zw
