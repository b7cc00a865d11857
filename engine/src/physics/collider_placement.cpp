// Where each collider goes: into the compound shape of the nearest Rigidbody
// on its object or above, into a fixed body of its own, or (triggers) into a
// query volume outside the world.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

// Walks from the collider's own object towards the root, so the nearest body wins. A Rigidbody
// that is not registered with this Physics is passed over and the search goes on above it.
BodyRec* Physics::Impl::FindOwner(const Collider& c) const {
  for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
    for (auto& comp : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->physics_ == &self && rb->record_) return static_cast<BodyRec*>(rb->record_);
    }
  }
  return nullptr;
}

// Compares where each collider should be with where its record says it is, and moves those that
// differ. The wanted role is never None, so a record that TearDown has reset gets placed again
// even if its owner comes out the same.
void Physics::Impl::Reassign() {
  dirty = false;
  topUpPool = true;
  for (auto& up : colliders) {
    ColliderRec& rec = *up;
    BodyRec* owner = FindOwner(*rec.collider);
    // Trigger is tested first: a trigger below a body keeps Role::Trigger but still gets that body
    // as owner, which DetectTriggers and TriggerCallback use.
    Role want = rec.collider->isTrigger ? Role::Trigger : owner ? Role::Member : Role::Static;
    rec.parent = rec.collider->gameObject().parent();
    if (rec.role == want && rec.owner == owner) continue;
    // TearDown works from the old role and owner, so it must run before the new ones are stored.
    TearDown(rec);
    rec.role = want;
    rec.owner = owner;
    bool convex = want == Role::Member;
    // Only members of a compound need the convex form. A collider going from Static to Trigger
    // keeps its built shape, while one going from Member to Static is built again.
    if (!rec.built || rec.convex != convex)
      Rebuild(rec, rec.collider->Shape(), rec.collider->transform().lossyScale(), convex);
    SetUp(rec);
  }
}

// Undoes SetUp for the current role and leaves the record unplaced. The built shape stays in the
// record, so a later SetUp can use it again.
void Physics::Impl::TearDown(ColliderRec& rec) {
  switch (rec.role) {
    case Role::Member:
      if (rec.owner) {
        // The body's compound still refers to this collider's shape, so the body leaves the world
        // and its compound is marked for rebuilding.
        RemoveBody(*rec.owner);
        rec.owner->shapeDirty = true;
      }
      break;
    case Role::Static:
      if (rec.inWorld) world.removeRigidBody(rec.staticBody.get());
      rec.inWorld = false;
      rec.staticBody.reset();
      break;
    case Role::Trigger:
      rec.ghost.reset();
      break;
    case Role::None:
      break;
  }
  rec.role = Role::None;
  rec.owner = nullptr;
  rec.synced = false;
  rec.rootSeen = false;
  triggersListed = false;
}

// Expects role, owner and shape to be set already. A member gets no Bullet object of its own; its
// owner is marked so that the compound is made anew.
void Physics::Impl::SetUp(ColliderRec& rec) {
  triggersListed = false;
  rec.rootSeen = false;
  switch (rec.role) {
    case Role::Member:
      RemoveBody(*rec.owner);
      rec.owner->shapeDirty = true;
      break;
    case Role::Static: {
      // Mass 0 makes the body static for Bullet, and it has no motion state, so its pose comes
      // from SyncStaticPose.
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rec.shape.shape.get());
      rec.staticBody = std::make_unique<btRigidBody>(info);
      rec.synced = false;
      // Adding the body computes its bounds from the current pose, and the world does not refresh
      // the bounds of static objects by itself, so the pose has to be set first.
      SyncStaticPose(rec);
      world.addRigidBody(rec.staticBody.get(), kGroupStatic, kMaskAll ^ kGroupStatic ^ kGroupKinematic);
      rec.inWorld = true;
      break;
    }
    case Role::Trigger:
      // The ghost is not added to the world. SyncTriggers gives it its pose and DetectTriggers
      // tests it with contactTest.
      rec.ghost = std::make_unique<btCollisionObject>();
      rec.ghost->setCollisionShape(rec.shape.shape.get());
      rec.ghost->setCollisionFlags(rec.ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      rec.synced = false;
      break;
    case Role::None:
      break;
  }
}

// Hands over a shape made by PrebuildShape if it still fits. The collider's entry is used up
// either way: one prepared at scale 1 for a collider now at scale 2 is dropped, false is returned,
// and Rebuild builds the shape itself.
bool Physics::Impl::TakePrebuilt(ColliderRec& rec, const ColliderShape& desc, Vec3 scale, bool convex) {
  if (prebuilt.empty()) return false;
  std::erase_if(prebuilt, [](const Prebuilt& p) { return !p.collider.Get(); });
  for (size_t i = 0; i < prebuilt.size(); ++i) {
    Prebuilt& p = prebuilt[i];
    if (p.collider.Get() != rec.collider) continue;
    const bool same = !convex && p.desc == desc && p.scale == scale;
    if (same) rec.shape = std::move(p.shape);
    prebuilt.erase(prebuilt.begin() + static_cast<std::ptrdiff_t>(i));
    return same;
  }
  return false;
}

// Builds a static mesh shape ahead of registration and stores it for TakePrebuilt. Nothing enters
// the world here.
void Physics::PrebuildShape(const Collider& collider) {
  if (collider.isTrigger) return;
  // A collider on a body becomes part of its compound, as a convex hull.
  for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
    if (o->GetComponent<Rigidbody>()) return;
  const ColliderShape desc = collider.Shape();
  if (desc.kind != ColliderShape::Kind::Mesh) return;  // the others are quick to build
  constexpr size_t kMaxPrebuilt = 4096;
  // A full list is emptied whole. That costs only time, since Rebuild builds any shape it does not
  // find here.
  if (impl_->prebuilt.size() >= kMaxPrebuilt) impl_->prebuilt.clear();
  Impl::Prebuilt p;
  p.collider = Handle<Collider>(const_cast<Collider*>(&collider));
  p.desc = desc;
  p.scale = collider.transform().lossyScale();
  BuildShape(collider, desc, p.scale, false, p.shape);
  impl_->prebuilt.push_back(std::move(p));
}

// Replaces the record's shape and puts a static body back into the world if it was there before.
// Reassign also calls this right after TearDown, when there is neither a static body nor a ghost
// to update.
void Physics::Impl::Rebuild(ColliderRec& rec, const ColliderShape& desc, Vec3 scale, bool convex) {
  // Whatever uses the old shape lets go of it first.
  if (rec.role == Role::Member && rec.owner) {
    RemoveBody(*rec.owner);
    rec.owner->shapeDirty = true;
  }
  bool readd = rec.role == Role::Static && rec.inWorld;
  if (readd) {
    world.removeRigidBody(rec.staticBody.get());
    rec.inWorld = false;
  }

  if (!TakePrebuilt(rec, desc, scale, convex)) BuildShape(*rec.collider, desc, scale, convex, rec.shape);
  // RecordOfShape reads this pointer to get from a contact back to the record. A prebuilt shape
  // does not have it yet, because PrebuildShape knows no record.
  rec.shape.shape->setUserPointer(&rec);
  rec.desc = desc;
  rec.scale = scale;
  rec.convex = convex;
  rec.built = true;
  rec.synced = false;
  rec.rootSeen = false;

  // The static body or ghost may still point at the replaced shape until here, so nothing may
  // query it in between.
  if (rec.staticBody) rec.staticBody->setCollisionShape(rec.shape.shape.get());
  if (rec.ghost) rec.ghost->setCollisionShape(rec.shape.shape.get());
  if (readd) {
    SyncStaticPose(rec);
    world.addRigidBody(rec.staticBody.get(), kGroupStatic, kMaskAll ^ kGroupStatic ^ kGroupKinematic);
    rec.inWorld = true;
  }
}

}  // namespace zw
