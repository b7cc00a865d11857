// The collider components: registration with the physics module.
#include "engine/physics/collider.h"

#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "physics/physics_internal.h"

namespace zw {

ZW_REGISTER_COMPONENT(BoxCollider);
ZW_REGISTER_COMPONENT(SphereCollider);
ZW_REGISTER_COMPONENT(CapsuleCollider);
ZW_REGISTER_COMPONENT(MeshCollider);

// The physics module keeps a raw pointer to each registered collider, so one destroyed while still
// registered has to leave here. After an earlier OnDisable, physics_ is null and this does
// nothing.
Collider::~Collider() { Unregister(); }

// Without a current Physics the collider stays unregistered; the Physics constructor picks up
// components that were enabled before it.
void Collider::OnEnable() {
  if (Physics* p = Physics::Current()) p->Register(*this);
}

void Collider::OnDisable() { Unregister(); }

void Collider::Preload() {
  if (Physics* p = Physics::Current()) p->PrebuildShape(*this);
}

void Collider::Unregister() {
  if (physics_) physics_->Unregister(*this);
  physics_ = nullptr;
  record_ = nullptr;
}

// A placed collider answers from its record, so a body added above it shows up once the next
// Reassign has run. With role None, as after a TearDown, the hierarchy is walked instead.
Rigidbody* Collider::attachedRigidbody() const {
  if (auto* rec = static_cast<const physics_detail::ColliderRec*>(record_)) {
    if (rec->role != physics_detail::Role::None) return rec->owner ? rec->owner->rb : nullptr;
  }
  // Not placed yet: the nearest enabled body above.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (auto* rb : o->GetComponents<Rigidbody>())
      if (rb->enabled()) return rb;
  return nullptr;
}

// The mesh is borrowed from the MeshFilter, not copied. Without a filter nothing is filled in but
// kind and center.
ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center;
  if (auto* filter = gameObject().GetComponent<MeshFilter>()) {
    s.meshRevision = filter->meshVersion();
    s.mesh = &filter->mesh();
  }
  return s;
}

}  // namespace zw
