// Rigid bodies: their shape (one collider's, or a compound of several), mass,
// damping, gravity, kinematic state and continuous collision detection.
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

namespace {

// Bullet treats mass 0 as immovable, so a dynamic body's mass is kept above it.
constexpr float kMinMass = 1e-6f;

// Bullet damps by (1 - d)^dt per step; drag here removes velocity as
// v / (1 + drag * dt) per fixed step, which also works for drags above 1.
btScalar DampingFromDrag(float drag) {
  // Written this way round so that NaN gives no damping, as zero and negative drag do.
  if (!(drag > 0)) return 0;
  const double dt = Time::kFixedDeltaTime;
  // Solves (1 - d)^dt = keep for d. With a step of 0.02 s and drag 1, keep is 1 / 1.02 = 0.980;
  // raised to the power 50 that is 0.371, so d is about 0.629.
  double keep = 1.0 / (1.0 + dt * static_cast<double>(drag));
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

// The absolute value of w is used because q and -q are the same rotation.
bool IsIdentity(Vec3 p, Quat q) {
  return glm::dot(p, p) < 1e-12f && std::abs(std::abs(q.w) - 1.0f) < 1e-7f;
}

}  // namespace

void Physics::Impl::RemoveBody(BodyRec& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Bullet takes group and mask when a body is added, so a switch between kinematic and dynamic
// needs a removal and a new add, as ApplySettings does.
void Physics::Impl::AddBody(BodyRec& b) {
  if (b.inWorld) return;
  int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
  int mask = b.kinematic ? (kMaskAll ^ kGroupStatic ^ kGroupKinematic) : kMaskAll;
  world.addRigidBody(b.body.get(), group, mask);
  b.inWorld = true;
  b.useGravity = b.rb->useGravity;
  int flags = b.body->getFlags();
  // Set after addRigidBody, which may assign the world's gravity itself. The flag keeps later
  // changes of world gravity from reaching a body that has it off.
  b.body->setFlags(b.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
  b.body->setGravity(b.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

// Leaves the body out of the world and unconfigured. ApplySettings must follow to set its mass and
// add it again.
void Physics::Impl::RebuildBody(BodyRec& b) {
  RemoveBody(b);
  Transform& t = b.rb->transform();
  Vec3 pos = t.position();
  Quat rot = t.rotation();
  Quat inv = glm::inverse(rot);

  members.clear();
  for (auto& c : colliders)
    if (c->role == Role::Member && c->owner == &b) members.push_back(c.get());

  btCollisionShape* shape = &emptyShape;
  std::unique_ptr<btCompoundShape> compound;
  if (!members.empty()) {
    // Each collider's place in the body's axes (world units; shapes carry the scale).
    auto offsetOf = [&](const ColliderRec& m, Vec3& p, Quat& q) {
      const Transform& ct = m.collider->transform();
      Quat cr = ct.rotation();
      // The world offset is turned back into the body's axes. For a body turned 90 degrees about
      // z, a collider centre 2 units along world y lands at (2, 0, 0).
      p = inv * (ct.position() + cr * m.shape.center - pos);
      q = inv * cr;
    };
    Vec3 p;
    Quat q;
    offsetOf(*members[0], p, q);
    // A single collider that sits exactly on the body needs no compound; any offset or rotation
    // does, as a body has no place to store it.
    if (members.size() == 1 && IsIdentity(p, q)) {
      shape = members[0]->shape.shape.get();
    } else {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
      for (ColliderRec* m : members) {
        offsetOf(*m, p, q);
        compound->addChildShape(ToBt(p, q), m->shape.shape.get());
      }
      shape = compound.get();
    }
  }

  if (!b.body) {
    // Mass and inertia are placeholders until ConfigureMass sets them. There is no motion state,
    // so the pose is written by hand below.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    btTransform xf = ToBt(pos, rot);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    b.prevPos = b.currPos = b.seenPos = pos;
    b.prevRot = b.currRot = b.seenRot = rot;
    b.seenRoot = false;  // compared by value at the next flush
  } else {
    b.body->setCollisionShape(shape);
  }
  // The old compound is freed here, after the body has been given its new shape, so the body never
  // points at a freed one.
  b.compound = std::move(compound);
  b.shape = shape;
  b.shapeDirty = false;
  b.configured = false;
}

void Physics::Impl::ConfigureMass(BodyRec& b) {
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags();
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body must not fall asleep, as it is moved from outside the simulation.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    // A solid ball has inertia 0.4 * m * r * r, which for r = 0.5 is 0.1 * m. With zero inertia
    // the body could not be turned.
    if (b.shape == &emptyShape) inertia = btVector3(1, 1, 1) * (0.1f * b.mass);  // as a 0.5 m ball
    else b.shape->calculateLocalInertia(b.mass, inertia);
    body.setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body.setMassProps(b.mass, inertia);
    body.updateInertiaTensor();
    // Forced, because a plain state change does not leave DISABLE_DEACTIVATION when a kinematic
    // body turns dynamic.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
}

void Physics::Impl::ApplySettings(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  // Nothing edited since the last time: nothing to do.
  if (b.configured && b.inWorld && rb.isKinematic == b.kinematic && rb.mass == b.appliedMass && rb.drag == b.drag &&
      rb.angularDrag == b.angularDrag && rb.collisionDetection == b.detection && rb.useGravity == b.useGravity)
    return;
  btRigidBody& body = *b.body;
  bool kinematic = rb.isKinematic;
  float mass = std::max(std::isfinite(rb.mass) ? rb.mass : 1.0f, kMinMass);
  bool full = !b.configured || kinematic != b.kinematic || mass != b.mass;
  if (full) {
    // Must be worked out before b.kinematic is overwritten below.
    bool becameDynamic = b.configured && b.kinematic && !kinematic;
    RemoveBody(b);
    b.kinematic = kinematic;
    b.mass = mass;
    ConfigureMass(b);
    if (kinematic) b.forceSync = true;  // held where its transform shows it
    if (becameDynamic) {
      // Starts from rest at its held pose.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      b.prevPos = b.currPos;
      b.prevRot = b.currRot;
    }
  }
  if (full || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    body.setDamping(DampingFromDrag(rb.drag), DampingFromDrag(rb.angularDrag));
  }
  if (full || rb.collisionDetection != b.detection) {
    b.detection = rb.collisionDetection;
    btScalar radius = 0;
    // Bullet sweeps a body that moves further than the threshold in one step, and 0 turns this
    // off. A bounding radius of 1 gives 0.5 for both threshold and swept sphere.
    if (!kinematic && b.detection == CollisionDetection::Continuous) {
      btVector3 center;
      b.shape->getBoundingSphere(center, radius);
      radius *= 0.5f;
    }
    body.setCcdMotionThreshold(radius);
    body.setCcdSweptSphereRadius(radius);
  }
  // AddBody already applies the gravity setting, so the block below acts only on a body that
  // stayed in the world.
  if (!b.inWorld) AddBody(b);
  if (rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    int flags = body.getFlags();
    body.setFlags(b.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(b.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    if (!kinematic) body.activate(true);
  }
  // Keeps the mass as entered, not the clamped one, so a mass of 0 does not look like a new edit
  // on the next call.
  b.appliedMass = rb.mass;
  b.configured = true;
}

}  // namespace zw
