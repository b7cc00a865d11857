// Keeping the simulated world and the scene in step: poses and edits flow in
// before each step, dynamic poses flow back out after it, and rendering sees
// poses interpolated between the last two steps.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

void Physics::Impl::Flush(bool forStep) {
  PollColliders();
  if (dirty) Reassign();
  for (auto& b : bodies) {
    if (b->shapeDirty) RebuildBody(*b);
    ApplySettings(*b);
    SyncBodyPose(*b);
    if (forStep) ApplyPending(*b);
  }
}

// Rebuilds the shapes of edited or rescaled colliders, notices colliders that
// must be placed again, and moves static colliders to their objects' poses.
void Physics::Impl::PollColliders() {
  // Memory-bound: every collider's component and object are read each step,
  // so the next ones are fetched ahead.
  const size_t n = colliders.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) __builtin_prefetch(colliders[i + 4].get());
    if (i + 2 < n) {
      __builtin_prefetch(colliders[i + 2]->collider);
      __builtin_prefetch(&colliders[i + 2]->object->transform());
    }
    ColliderRec& c = *colliders[i];
    if (c.role == Role::None) continue;
    const Transform& t = c.object->transform();
    // A changed trigger flag or a new parent may change where it belongs.
    if (c.collider->isTrigger != (c.role == Role::Trigger) || t.gameObject().parent() != c.parent) {
      dirty = true;
      continue;
    }
    ColliderShape desc = c.collider->Shape();
    Vec3 scale = WorldScale(t);
    if (!(desc == c.desc && scale == c.scale)) Rebuild(c, desc, scale, c.convex);
    if (c.role == Role::Static) SyncStaticPose(c);
  }
}

void Physics::Impl::SyncBodyPose(BodyRec& b) {
  Vec3 pos;
  Quat rot;
  WorldPose(b.rb->gameObject().transform(), pos, rot);
  if (!b.forceSync && pos == b.seenPos && rot == b.seenRot) return;
  // Moved by game code (kinematic bodies always follow their transform).
  b.forceSync = false;
  btTransform xf = ToBt(pos, rot);
  b.body->setWorldTransform(xf);
  b.body->setInterpolationWorldTransform(xf);
  if (!b.kinematic) {
    b.body->updateInertiaTensor();
    b.body->activate(true);
  }
  b.prevPos = b.currPos = b.seenPos = pos;
  b.prevRot = b.currRot = b.seenRot = rot;
  if (b.inWorld) world.updateSingleAabb(b.body.get());
}

void Physics::Impl::SyncStaticPose(ColliderRec& rec) {
  if (!rec.staticBody) return;
  Vec3 pos;
  Quat rot;
  WorldPose(rec.object->transform(), pos, rot);
  if (rec.synced && pos == rec.syncedPos && rot == rec.syncedRot) return;
  rec.synced = true;
  rec.syncedPos = pos;
  rec.syncedRot = rot;
  btTransform xf = ToBt(pos + rot * rec.shape.center, rot);
  rec.staticBody->setWorldTransform(xf);
  rec.staticBody->setInterpolationWorldTransform(xf);
  if (rec.inWorld) world.updateSingleAabb(rec.staticBody.get());
}

void Physics::Impl::ApplyPending(BodyRec& b) {
  auto& p = b.rb->pending_;
  if (!p.any) return;
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
    btVector3 v = p.setVelocity ? ToBt(p.velocity) : body.getLinearVelocity();
    btVector3 w = p.setAngularVelocity ? ToBt(p.angularVelocity) : body.getAngularVelocity();
    body.setLinearVelocity(v + ToBt(p.deltaV));
    body.setAngularVelocity(w + ToBt(p.deltaW));
    if (p.torqueImpulse != Vec3(0)) body.applyTorqueImpulse(ToBt(p.torqueImpulse));
    if (p.torque != Vec3(0)) body.applyTorque(ToBt(p.torque));  // integrated over this step
    body.activate(true);
  }
  p = {};
}

void Physics::Impl::WriteBack() {
  for (auto& up : bodies) {
    BodyRec& b = *up;
    if (!b.inWorld || b.kinematic) continue;
    const btTransform& xf = b.body->getWorldTransform();
    b.prevPos = b.currPos;
    b.prevRot = b.currRot;
    b.currPos = ToVec3(xf.getOrigin());
    b.currRot = ToQuat(xf.getRotation());
    Transform& t = b.rb->gameObject().transform();
    t.SetPosition(b.currPos);
    t.SetRotation(b.currRot);
    WorldPose(t, b.seenPos, b.seenRot);
  }
}

void Physics::Impl::Interpolate(float alpha) {
  for (auto& up : bodies) {
    BodyRec& b = *up;
    if (!b.inWorld || b.kinematic) continue;
    Transform& t = b.rb->gameObject().transform();
    // A pose written by game code since the step stays; the next step takes it.
    Vec3 shownPos;
    Quat shownRot;
    WorldPose(t, shownPos, shownRot);
    if (shownPos != b.seenPos || shownRot != b.seenRot) continue;
    Vec3 pos = b.currPos;
    Quat rot = b.currRot;
    if (b.prevPos != b.currPos) pos = glm::mix(b.prevPos, b.currPos, alpha);
    if (b.prevRot != b.currRot) rot = glm::slerp(b.prevRot, b.currRot, alpha);
    if (pos == shownPos && rot == shownRot) continue;
    t.SetPosition(pos);
    t.SetRotation(rot);
    WorldPose(t, b.seenPos, b.seenRot);
  }
}

}  // namespace zw
