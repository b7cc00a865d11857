// Trigger and collision reports. After each step the current overlapping
// pairs are collected and compared with the previous step's: new pairs enter
// (and trigger pairs that are gone exit). Events are queued with handles and
// dispatched only once detection is over, so callbacks may destroy or
// deactivate objects freely; events whose colliders are gone are skipped.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "physics/physics_internal.h"

namespace zw {

namespace physics_detail {

ColliderRec* RecordOfShape(const btCollisionShape* shape) {
  return shape ? static_cast<ColliderRec*>(shape->getUserPointer()) : nullptr;
}

ColliderRec* RecordOf(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape && shape->isCompound()) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return RecordOfShape(compound->getChildShape(childIndex));
  }
  return RecordOfShape(shape);
}

}  // namespace physics_detail

using namespace physics_detail;

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// The collider behind one side of a contact: a compound's child and a mesh's
// triangle arrive as wrappers of their own.
ColliderRec* RecordOfWrapper(const btCollisionObjectWrapper* w) {
  if (ColliderRec* rec = RecordOfShape(w->getCollisionShape())) return rec;
  return RecordOf(w->getCollisionObject(), w->m_index);
}

struct TriggerCallback : btCollisionWorld::ContactResultCallback {
  ColliderRec* trigger = nullptr;
  std::vector<ContactPair>* out = nullptr;

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger->ghost.get() ? w1 : w0;
    ColliderRec* rec = RecordOfWrapper(other);
    if (!rec || rec == trigger) return 0;
    if (trigger->owner && rec->owner == trigger->owner) return 0;  // its own body
    out->push_back({PairKey(trigger->seq, rec->seq), trigger->collider, rec->collider});
    return 0;
  }
};

// Sorts and dedupes current, compares it with previous (sorted), reports what
// entered (and, when exitKind is set, what left), then makes current the previous.
void Diff(std::vector<ContactPair>& current, std::vector<ContactPair>& previous,
          std::vector<ContactEvent>& events, ContactEvent::Kind enterKind, const ContactEvent::Kind* exitKind) {
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(),
                            [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                current.end());
  size_t i = 0, j = 0;
  while (i < current.size() || j < previous.size()) {
    if (j == previous.size() || (i < current.size() && current[i].key < previous[j].key)) {
      events.push_back({enterKind, current[i].a, current[i].b});
      ++i;
    } else if (i == current.size() || previous[j].key < current[i].key) {
      if (exitKind) events.push_back({*exitKind, previous[j].a, previous[j].b});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  previous.swap(current);
  current.clear();
}

void Send(const Handle<GameObject>& target, const Handle<Collider>& other, ContactEvent::Kind kind) {
  for (size_t i = 0;; ++i) {
    GameObject* o = target.Get();
    Collider* c = other.Get();
    if (!o || !c || i >= o->components().size()) return;
    Component* comp = o->components()[i].get();
    if (!comp->isActiveAndEnabled()) continue;
    switch (kind) {
      case ContactEvent::Kind::TriggerEnter: comp->OnTriggerEnter(*c); break;
      case ContactEvent::Kind::TriggerExit: comp->OnTriggerExit(*c); break;
      case ContactEvent::Kind::CollisionEnter: comp->OnCollisionEnter(*c); break;
    }
  }
}

// The object of the collider's body, when it is not the collider's own object.
Handle<GameObject> BodyObjectApart(const Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  if (!rb || &rb->gameObject() == &c.gameObject()) return nullptr;
  return &rb->gameObject();
}

}  // namespace

void Physics::Impl::ListTriggers() {
  triggers.clear();
  for (auto& c : colliders)
    if (c->role == Role::Trigger) triggers.push_back(c.get());
  triggersListed = true;
}

void Physics::Impl::SyncTriggers() {
  if (!triggersListed) ListTriggers();
  for (ColliderRec* c : triggers) {
    Vec3 pos;
    Quat rot;
    WorldPose(c->collider->gameObject().transform(), pos, rot);
    c->ghost->setWorldTransform(ToBt(pos + rot * c->shape.center, rot));
  }
}

void Physics::Impl::DetectTriggers() {
  scratch.clear();
  TriggerCallback cb;
  cb.out = &scratch;
  cb.m_collisionFilterGroup = kGroupTrigger;
  if (!triggersListed) ListTriggers();
  for (ColliderRec* c : triggers) {
    cb.trigger = c;
    // A fixed trigger only notices bodies; one on a body notices everything.
    cb.m_collisionFilterMask = c->owner ? kMaskAll : (kGroupDynamic | kGroupKinematic);
    world.contactTest(c->ghost.get(), cb);
  }
  const ContactEvent::Kind exitKind = ContactEvent::Kind::TriggerExit;
  Diff(scratch, triggerPairs, events, ContactEvent::Kind::TriggerEnter, &exitKind);
}

void Physics::Impl::DetectCollisions() {
  scratch.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(0);
    ColliderRec* a = RecordOf(m->getBody0(), pt.m_index0);
    ColliderRec* b = RecordOf(m->getBody1(), pt.m_index1);
    if (!a || !b || a == b) continue;
    if (b->seq < a->seq) std::swap(a, b);
    scratch.push_back({PairKey(a->seq, b->seq), a->collider, b->collider});
  }
  Diff(scratch, collisionPairs, events, ContactEvent::Kind::CollisionEnter, nullptr);
}

void Physics::Impl::Dispatch() {
  // Callbacks may run a raycast (which flushes) but never add events.
  for (size_t i = 0; i < events.size(); ++i) DispatchEvent(events[i]);
  events.clear();
}

void Physics::Impl::DispatchEvent(const ContactEvent& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
  Handle<GameObject> objA = &a->gameObject();
  Handle<GameObject> objB = &b->gameObject();
  Handle<GameObject> bodyA = BodyObjectApart(*a);
  Handle<GameObject> bodyB = BodyObjectApart(*b);
  Send(objA, e.b, e.kind);
  Send(bodyA, e.b, e.kind);
  Send(objB, e.a, e.kind);
  Send(bodyB, e.a, e.kind);
}

}  // namespace zw
