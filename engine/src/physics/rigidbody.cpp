// The Rigidbody component: registration with the physics module, velocities,
// and forces that wait for the next fixed step.
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

using physics_detail::BodyRec;

ZW_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Reflect(FieldBuilder<Rigidbody>& f) {
  f.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
  f.Enum("collisionDetection", &Rigidbody::collisionDetection,
         {{"Discrete", CollisionDetection::Discrete}, {"Continuous", CollisionDetection::Continuous}});
}

namespace {
// Null unless there is a record and it has its Bullet body; the getters below then fall back to
// zero or to the transform.
const BodyRec* LiveBody(const void* record) {
  auto* rec = static_cast<const BodyRec*>(record);
  return rec && rec->body ? rec : nullptr;
}
// The floor keeps AddForce from dividing by zero: an impulse of 1 on mass 0 changes the velocity
// by a million.
float SafeMass(float m) { return std::max(m, 1e-6f); }
}  // namespace

Rigidbody::~Rigidbody() { Unregister(); }

void Rigidbody::OnEnable() {
  if (Physics* p = Physics::Current()) p->Register(*this);
}

void Rigidbody::OnDisable() { Unregister(); }

// Clearing both pointers makes a second call do nothing, as when a disabled component is
// destroyed, and keeps the getters off the old record.
void Rigidbody::Unregister() {
  if (physics_) physics_->Unregister(*this);
  physics_ = nullptr;
  record_ = nullptr;
}

// A velocity set since the last step is reported at once, before Bullet has it. Waiting forces are
// left out until they are applied.
Vec3 Rigidbody::velocity() const {
  if (pending_.setVelocity) return pending_.velocity;
  const BodyRec* b = LiveBody(record_);
  return b && !b->kinematic ? physics_detail::ToVec3(b->body->getLinearVelocity()) : Vec3(0);
}

// The last value set before a step wins. ApplyPending adds deltaV on top whatever the call order,
// so a VelocityChange of 2 and a SetVelocity of 5 along one axis give 7.
void Rigidbody::SetVelocity(Vec3 v) {
  if (isKinematic) return;
  pending_.setVelocity = true;
  pending_.velocity = v;
  pending_.any = true;
}

Vec3 Rigidbody::angularVelocity() const {
  if (pending_.setAngularVelocity) return pending_.angularVelocity;
  const BodyRec* b = LiveBody(record_);
  return b && !b->kinematic ? physics_detail::ToVec3(b->body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (isKinematic) return;
  pending_.setAngularVelocity = true;
  pending_.angularVelocity = w;
  pending_.any = true;
}

// Reads the simulated pose, since the transform may show one interpolated between two steps.
Vec3 Rigidbody::position() const {
  const BodyRec* b = LiveBody(record_);
  return b && !b->kinematic ? b->currPos : transform().position();
}

Quat Rigidbody::rotation() const {
  const BodyRec* b = LiveBody(record_);
  return b && !b->kinematic ? b->currRot : transform().rotation();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic || !isActiveAndEnabled()) return;
  const float dt = Time::kFixedDeltaTime;
  switch (mode) {
    // Force acts over one fixed step, so a steady push has to be added again for each step.
    // Impulse leaves out dt: 10 on mass 2 adds 5.
    case ForceMode::Force: pending_.deltaV += force * (dt / SafeMass(mass)); break;
    case ForceMode::Acceleration: pending_.deltaV += force * dt; break;
    case ForceMode::Impulse: pending_.deltaV += force / SafeMass(mass); break;
    case ForceMode::VelocityChange: pending_.deltaV += force; break;
  }
  pending_.any = true;
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic || !isActiveAndEnabled()) return;
  const float dt = Time::kFixedDeltaTime;
  switch (mode) {
    // Force and Impulse stay torques because turning them into spin takes the body's inertia,
    // which Bullet applies. The other two modes change the angular velocity whatever the inertia.
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.deltaW += torque * dt; break;
    case ForceMode::Impulse: pending_.torqueImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.deltaW += torque; break;
  }
  pending_.any = true;
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

// Kinematic bodies and those without a Bullet body report awake.
bool Rigidbody::IsSleeping() const {
  const BodyRec* b = LiveBody(record_);
  return b && !b->kinematic && !b->body->isActive();
}

void Rigidbody::WakeUp() {
  if (physics_) physics_->WakeUp(*this);
}

}  // namespace zw
