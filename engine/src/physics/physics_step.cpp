// Keeping the simulated world and the scene in step: poses and edits flow in
// before each step, dynamic poses flow back out after it, and rendering sees
// poses interpolated between the last two steps.
#include <cstring>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

namespace {

// The body loops read each body's record, component, object and Bullet body,
// one behind the other: those of a later body are fetched ahead.
void FetchAhead(const std::vector<std::unique_ptr<BodyRec>>& bodies, size_t i) {
  constexpr size_t kAhead = 2;
  if (i + kAhead >= bodies.size()) return;
  const BodyRec& b = *bodies[i + kAhead];
  __builtin_prefetch(b.rb);
  __builtin_prefetch(&b.object->transform(), 1);  // written back
  __builtin_prefetch(b.body.get());
}

}  // namespace

void Physics::Impl::Flush(bool forStep) {
  PollColliders();
  if (dirty) Reassign();
  for (size_t i = 0; i < bodies.size(); ++i) {
    FetchAhead(bodies, i);
    BodyRec& b = *bodies[i];
    if (b.shapeDirty) RebuildBody(b);
    ApplySettings(b);
    SyncBodyPose(b);
    if (forStep) ApplyPending(b);
  }
}

namespace {

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// Whether a collider still asks for the shape its record was built from. The
// built-in classes have the fields their Shape() fills in compared bit for
// bit (a rewrite of -0 over 0 rebuilds once; a NaN does not rebuild every
// step); others build their description.
[[gnu::always_inline]] inline bool SameShape(const ColliderRec& c) {
  const ColliderShape& d = c.desc;
  switch (c.cls) {
    case ColliderClass::Box: {
      const auto& b = static_cast<const BoxCollider&>(*c.collider);
      return SameBits(b.center, d.center) && SameBits(b.size, d.size);
    }
    case ColliderClass::Sphere: {
      const auto& sp = static_cast<const SphereCollider&>(*c.collider);
      return SameBits(sp.center, d.center) && SameBits(sp.radius, d.radius);
    }
    case ColliderClass::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(*c.collider);
      return SameBits(cap.center, d.center) && SameBits(cap.radius, d.radius) && SameBits(cap.height, d.height) &&
             static_cast<int>(cap.direction) == d.axis;
    }
    case ColliderClass::Other: break;
  }
  return c.collider->Shape() == d;
}

}  // namespace

// Rebuilds the shapes of edited or rescaled colliders, notices colliders that
// must be placed again, and moves static colliders to their objects' poses.
void Physics::Impl::PollColliders() {
  // Every collider's record, component and object are read each step, so
  // those of a later entry are fetched ahead.
  constexpr size_t kAhead = 8;
  const size_t n = watched.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const WatchEntry& w = watched[i + kAhead];
      __builtin_prefetch(w.rec);
      __builtin_prefetch(w.collider);
      __builtin_prefetch(&w.object->transform());
    }
    const WatchEntry& w = watched[i];
    ColliderRec& c = *w.rec;
    if (c.role == Role::None) continue;
    const GameObject* parent = w.object->parent();
    // A changed trigger flag or a new parent may change where it belongs.
    if (w.collider->isTrigger != (c.role == Role::Trigger) || parent != c.parent) {
      dirty = true;
      continue;
    }
    const Transform& t = w.object->transform();
    const uint64_t version = t.localVersion();
    // A root whose transform was not written since the last poll keeps the
    // scale (and, when static, the pose) taken then.
    const bool unmoved = c.rootSeen && !parent && version == c.seenVersion;
    if (unmoved && SameShape(c)) continue;
    Vec3 scale = WorldScale(t);
    if (!SameShape(c) || scale != c.scale) Rebuild(c, c.collider->Shape(), scale, c.convex);
    if (c.role == Role::Static) SyncStaticPose(c);
    c.seenVersion = version;
    c.rootSeen = !parent;
  }
}

namespace {

// Whether the transform still holds the pose last seen: a root whose
// transform was not written since then does.
[[gnu::always_inline]] inline bool UnmovedSince(const BodyRec& b, const Transform& t) {
  return b.seenRoot && t.localVersion() == b.seenVersion && !t.gameObject().parent();
}

[[gnu::always_inline]] inline void RememberSeen(BodyRec& b, const Transform& t, const Vec3& pos, const Quat& rot) {
  b.seenPos = pos;
  b.seenRot = rot;
  b.seenVersion = t.localVersion();
  b.seenRoot = !t.gameObject().parent();
}

// Writes a world pose into the body's transform and remembers what it holds
// (a rotation comes back normalized); roots take it as their local pose.
[[gnu::always_inline]] inline void ShowPose(BodyRec& b, Transform& t, const Vec3& pos, const Quat& rot) {
  if (!t.gameObject().parent()) {
    t.SetLocalPosition(pos);
    t.SetLocalRotation(rot);
    RememberSeen(b, t, t.localPosition(), t.localRotation());
  } else {
    t.SetPosition(pos);
    t.SetRotation(rot);
    RememberSeen(b, t, t.position(), t.rotation());
  }
}

}  // namespace

void Physics::Impl::SyncBodyPose(BodyRec& b) {
  const Transform& t = b.object->transform();
  if (!b.forceSync && UnmovedSince(b, t)) return;
  Vec3 pos;
  Quat rot;
  WorldPose(t, pos, rot);
  if (!b.forceSync && pos == b.seenPos && rot == b.seenRot) {
    RememberSeen(b, t, pos, rot);  // written, but with the same values
    return;
  }
  // Moved by game code (kinematic bodies always follow their transform).
  b.forceSync = false;
  btTransform xf = ToBt(pos, rot);
  b.body->setWorldTransform(xf);
  b.body->setInterpolationWorldTransform(xf);
  if (!b.kinematic) {
    b.body->updateInertiaTensor();
    b.body->activate(true);
  }
  b.prevPos = b.currPos = pos;
  b.prevRot = b.currRot = rot;
  RememberSeen(b, t, pos, rot);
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
  for (size_t i = 0; i < bodies.size(); ++i) {
    FetchAhead(bodies, i);
    BodyRec& b = *bodies[i];
    if (!b.inWorld || b.kinematic) continue;
    const btTransform& xf = b.body->getWorldTransform();
    b.prevPos = b.currPos;
    b.prevRot = b.currRot;
    b.currPos = ToVec3(xf.getOrigin());
    b.currRot = ToQuat(xf.getRotation());
    ShowPose(b, b.object->transform(), b.currPos, b.currRot);
  }
}

void Physics::Impl::Interpolate(float alpha) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    FetchAhead(bodies, i);
    BodyRec& b = *bodies[i];
    if (!b.inWorld || b.kinematic) continue;
    Transform& t = b.object->transform();
    // A pose written by game code since the step stays; the next step takes it.
    if (!UnmovedSince(b, t)) {
      Vec3 shownPos;
      Quat shownRot;
      WorldPose(t, shownPos, shownRot);
      if (shownPos != b.seenPos || shownRot != b.seenRot) continue;
    }
    // The transform shows the pose last seen.
    Vec3 pos = b.currPos;
    Quat rot = b.currRot;
    if (b.prevPos != b.currPos) pos = glm::mix(b.prevPos, b.currPos, alpha);
    if (b.prevRot != b.currRot) rot = glm::slerp(b.prevRot, b.currRot, alpha);
    if (pos == b.seenPos && rot == b.seenRot) continue;
    ShowPose(b, t, pos, rot);
  }
}

}  // namespace zw
