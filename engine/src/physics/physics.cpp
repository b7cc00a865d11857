// The physics module: lifetime, the Bullet world, and registration of the
// physics components.
#include "engine/physics/physics.h"

#include <algorithm>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/world.h"
#include "physics/bullet_pool.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

namespace {
// The Physics created last. Each one remembers its predecessor in previous_ and puts it back when
// destroyed.
Physics* g_current = nullptr;

// Before main, so every Bullet block of the process comes from the pool.
[[maybe_unused]] const bool g_bulletPool = InstallBulletPool();

// Only the exact built-in classes: a subclass may compute its own Shape().
ColliderClass ClassOf(const Collider& c) {
  const std::type_info& t = typeid(c);
  if (t == typeid(BoxCollider)) return ColliderClass::Box;
  if (t == typeid(SphereCollider)) return ColliderClass::Sphere;
  if (t == typeid(CapsuleCollider)) return ColliderClass::Capsule;
  // MeshCollider ends up here too, along with every subclass.
  return ColliderClass::Other;
}
}  // namespace

ZW_REGISTER_MODULE(physics, "physics", 10, [](Engine&, const EngineDef&) -> std::unique_ptr<EngineModule> {
  return std::make_unique<Physics>();
});

Physics::Impl::Impl(Physics& owner, const PhysicsDef& def) : self(owner), gravity(def.gravity) {
  world.setGravity(ToBt(gravity));
  // Static and kinematic objects refresh their bounds only when they move.
  world.setForceUpdateAllAabbs(false);
}

// Bullet objects leave the world before their records are freed. The components can outlive the
// module, so their pointers are cleared; a later Collider::Unregister then finds no physics_ and
// does not call into a destroyed module.
Physics::Impl::~Impl() {
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->rb->physics_ = nullptr;
    b->rb->record_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->inWorld) world.removeRigidBody(c->staticBody.get());
    c->inWorld = false;
    c->collider->physics_ = nullptr;
    c->collider->record_ = nullptr;
  }
}

// Registering only creates records and sets dirty; the components are placed at a later flush. A
// component that belongs to another Physics is moved over to this one by Register.
Physics::Physics(const PhysicsDef& def) : impl_(std::make_unique<Impl>(*this, def)), previous_(g_current) {
  g_current = this;
  // Components enabled before the module existed join now.
  if (World* w = World::Current()) {
    w->ForEachActive([this](GameObject& o) {
      for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) Register(*rb);
        else if (auto* col = dynamic_cast<Collider*>(c.get())) Register(*col);
      }
      return true;
    });
  }
}

Physics::~Physics() {
  impl_.reset();
  if (g_current == this) g_current = previous_;
}

Physics* Physics::Current() { return g_current; }

Vec3 Physics::gravity() const { return impl_->gravity; }

void Physics::SetGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  // The world only tells awake bodies; sleeping ones are told (and woken) here.
  for (auto& b : impl_->bodies) {
    // Bodies that have no Bullet object yet, or are not configured, are skipped.
    if (!b->body || !b->configured) continue;
    b->body->setGravity(b->useGravity ? ToBt(g) : btVector3(0, 0, 0));
    if (!b->kinematic) b->body->activate(true);
  }
}

int Physics::worldObjectCount() const { return impl_->world.getNumCollisionObjects(); }

// Counts by placed role, so a trigger that has just been registered is not included until Reassign
// has run.
int Physics::triggerCount() const {
  int n = 0;
  for (auto& c : impl_->colliders) n += c->role == Role::Trigger ? 1 : 0;
  return n;
}

int Physics::stepCount() const { return impl_->steps; }

// Registering twice with the same module does nothing. The record is held by unique_ptr, so the
// raw pointer in record_ stays valid when the vector grows.
void Physics::Register(Rigidbody& body) {
  if (body.physics_ == this) return;
  if (body.physics_) body.physics_->Unregister(body);
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &body;
  rec->object = &body.gameObject();
  body.physics_ = this;
  body.record_ = rec.get();
  impl_->bodies.push_back(std::move(rec));
  impl_->dirty = true;
}

// The order matters: TearDown writes to the collider's owner, so the body's record may be erased
// only after its colliders have let go of it.
void Physics::Unregister(Rigidbody& body) {
  if (body.physics_ != this) return;
  auto* rec = static_cast<BodyRec*>(body.record_);
  impl_->RemoveBody(*rec);
  // Its colliders are placed again at the next flush (static, or on a body above).
  for (auto& c : impl_->colliders)
    if (c->owner == rec) impl_->TearDown(*c);
  std::erase_if(impl_->bodies, [rec](const std::unique_ptr<BodyRec>& b) { return b.get() == rec; });
  body.physics_ = nullptr;
  body.record_ = nullptr;
  body.pending_ = {};
  impl_->dirty = true;
}

void Physics::Register(Collider& collider) {
  if (collider.physics_ == this) return;
  if (collider.physics_) collider.physics_->Unregister(collider);
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &collider;
  rec->object = &collider.gameObject();
  // Numbers count up and are not handed back, so a collider that is disabled and enabled again
  // counts as a new one in the contact pairs.
  rec->seq = impl_->nextSeq++;
  rec->cls = ClassOf(collider);
  collider.physics_ = this;
  collider.record_ = rec.get();
  impl_->watched.push_back({rec.get(), &collider, &collider.gameObject()});
  impl_->colliders.push_back(std::move(rec));
  impl_->dirty = true;
}

// Dropping the pairs means that no exit event is sent for a collider that leaves this way. Dirty
// is not set, since no other collider changes place; a former owner was already marked by
// TearDown.
void Physics::Unregister(Collider& collider) {
  if (collider.physics_ != this) return;
  auto* rec = static_cast<ColliderRec*>(collider.record_);
  impl_->TearDown(*rec);
  impl_->DropPairs(rec->seq);
  std::erase_if(impl_->colliders, [rec](const std::unique_ptr<ColliderRec>& c) { return c.get() == rec; });
  // Watch entries hold the raw record pointer, so they must go together with the record.
  std::erase_if(impl_->watched, [rec](const WatchEntry& w) { return w.rec == rec; });
  impl_->triggersListed = false;
  collider.physics_ = nullptr;
  collider.record_ = nullptr;
}

// Does nothing for a body that has no Bullet object yet or is kinematic.
void Physics::WakeUp(Rigidbody& body) {
  if (body.physics_ != this) return;
  auto* rec = static_cast<BodyRec*>(body.record_);
  if (rec->body && !rec->kinematic) rec->body->activate(true);
}

// Runs one step and then reports contacts. The stepping flag makes a nested call from a callback
// return at once. Trigger poses are read from the objects' transforms, so SyncTriggers follows
// WriteBack, and DetectTriggers needs those poses. Trigger events are queued before collision
// events, and Dispatch sends them in that order.
void Physics::FixedStep(float dt) {
  if (dt <= 0 || impl_->stepping) return;
  impl_->stepping = true;
  impl_->Flush(true);
  // With 0 substeps Bullet advances by exactly dt in a single step, instead of dividing the time
  // into its own fixed steps.
  impl_->world.stepSimulation(dt, 0);
  ++impl_->steps;
  impl_->WriteBack();
  impl_->SyncTriggers();
  impl_->DetectTriggers();
  impl_->DetectCollisions();
  impl_->Dispatch();
  impl_->stepping = false;
  // Reassign sets this flag, also when a flush outside the step caused it; the pool is then
  // refilled at the end of the next step.
  if (impl_->topUpPool) {
    impl_->topUpPool = false;
    TopUpBulletPool();
  }
}

void Physics::PreRender() { impl_->Interpolate(Time::Get().fixedStepAlpha()); }

// A pair key holds one sequence number in each half: for 3 and 7, the upper 32 bits are 3 and the
// lower 7, and either one matches. Erasing keeps the remaining pairs sorted, which Diff relies on.
void Physics::Impl::DropPairs(uint32_t seq) {
  auto involves = [seq](const ContactPair& p) {
    return static_cast<uint32_t>(p.key >> 32) == seq || static_cast<uint32_t>(p.key) == seq;
  };
  std::erase_if(triggerPairs, involves);
  std::erase_if(collisionPairs, involves);
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

}  // namespace zw
