#pragma once
// The physics module's private state: the Bullet world and the records that
// tie components to Bullet objects. Shared by the physics sources only.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace zw::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(Vec3 p, Quat r) { return btTransform(ToBt(r), ToBt(p)); }

// World pose and scale of a transform; roots (most colliders) read their
// local values directly.
inline void WorldPose(const Transform& t, Vec3& position, Quat& rotation) {
  if (!t.gameObject().parent()) {
    position = t.localPosition();
    rotation = t.localRotation();
  } else {
    position = t.position();
    rotation = t.rotation();
  }
}
inline Vec3 WorldScale(const Transform& t) {
  return t.gameObject().parent() ? t.lossyScale() : t.localScale();
}

// Broadphase groups: triggers are not in the world; they query it.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

// A Bullet shape built from a collider, with the data it points into.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  Vec3 center{0};  // where the shape sits in the object's axes (scaled)
};
// Scale is the object's world scale; convex asks for a convex hull in place of
// a triangle mesh (moving bodies). Never fails: bad sizes are clamped, a mesh
// collider without mesh data gets an empty shape (and a warning).
void BuildShape(const Collider& collider, const ColliderShape& desc, Vec3 scale, bool convex,
                BuiltShape& out);

struct BodyRec;

enum class Role : uint8_t {
  None,     // not yet placed (placed at the next flush)
  Member,   // part of its rigid body's shape
  Static,   // its own fixed body in the world
  Trigger,  // a query volume outside the world
};

// Which collider class a record watches: the built-in ones have their shape
// fields compared directly each step; any other class goes through Shape().
enum class ColliderClass : uint8_t { Other, Box, Sphere, Capsule };

// Aligned to a cache line: what the poll reads every step for a box or a
// sphere sits in the first line.
struct alignas(64) ColliderRec {
  // Read every step (kept together).
  const GameObject* parent = nullptr;  // the object's parent when placed
  uint64_t seenVersion = 0;            // the object's transform version at the last poll
  Role role = Role::None;
  ColliderClass cls = ColliderClass::Other;
  bool built = false;
  bool convex = false;
  bool inWorld = false;
  bool synced = false;    // static pose valid
  // seenVersion was taken of a root, with its scale and (when static) its pose
  bool rootSeen = false;
  uint32_t seq = 0;       // registration order, for deterministic pair keys
  ColliderShape desc;
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's object
  Vec3 scale{0};
  Vec3 syncedPos{0};
  Quat syncedRot{1, 0, 0, 0};
  std::unique_ptr<btRigidBody> staticBody;
  // Read when something changed.
  BodyRec* owner = nullptr;
  std::unique_ptr<btCollisionObject> ghost;
  BuiltShape shape;
};

// The records in registration order with the pointers the poll follows, so
// all three can be fetched ahead at once.
struct WatchEntry {
  ColliderRec* rec;
  const Collider* collider;
  const GameObject* object;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  GameObject* object = nullptr;  // the body's object (a component never changes objects)
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = nullptr;  // what the body uses
  bool inWorld = false;
  bool shapeDirty = true;
  bool configured = false;  // settings below were applied
  bool forceSync = false;   // take the transform's pose at the next flush
  bool kinematic = false;
  float mass = 0;
  float drag = -1;
  float angularDrag = -1;
  bool useGravity = true;
  CollisionDetection detection = CollisionDetection::Discrete;
  // Simulated pose at the last two steps, for interpolation.
  Vec3 prevPos{0}, currPos{0};
  Quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
  // The transform's world pose as the physics last wrote or read it; any other
  // value means game code moved the object. While a root's transform version
  // stays at seenVersion it still holds these.
  Vec3 seenPos{0};
  Quat seenRot{1, 0, 0, 0};
  uint64_t seenVersion = 0;
  bool seenRoot = false;  // seenVersion was taken of a root
  // The component's settings as last applied (mass before clamping).
  float appliedMass = 0;
};

struct ContactPair {
  uint64_t key = 0;
  Handle<Collider> a, b;  // for triggers, a is the trigger
  bool operator<(const ContactPair& o) const { return key < o.key; }
};

struct ContactEvent {
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  Kind kind;
  Handle<Collider> a, b;
};

// The collider record behind a Bullet contact: its own shape, or the child of
// a compound at childIndex.
ColliderRec* RecordOf(const btCollisionObject* object, int childIndex);
ColliderRec* RecordOfShape(const btCollisionShape* shape);

}  // namespace zw::physics_detail

namespace zw {

struct Physics::Impl {
  explicit Impl(Physics& owner, const PhysicsDef& def);
  ~Impl();

  // ---- registration and placement (physics.cpp)
  physics_detail::BodyRec* FindOwner(const Collider& c) const;
  void Reassign();
  void TearDown(physics_detail::ColliderRec& rec);
  void SetUp(physics_detail::ColliderRec& rec);
  void Rebuild(physics_detail::ColliderRec& rec, const ColliderShape& desc, Vec3 scale, bool convex);
  void RemoveBody(physics_detail::BodyRec& b);
  void AddBody(physics_detail::BodyRec& b);
  void RebuildBody(physics_detail::BodyRec& b);
  void ApplySettings(physics_detail::BodyRec& b);
  void ConfigureMass(physics_detail::BodyRec& b);
  void DropPairs(uint32_t seq);

  // ---- stepping (physics_step.cpp)
  // Brings the world up to date with components and transforms; with
  // forStep, waiting forces are applied as well.
  void Flush(bool forStep);
  void PollColliders();
  void SyncBodyPose(physics_detail::BodyRec& b);
  void SyncStaticPose(physics_detail::ColliderRec& rec);
  void ApplyPending(physics_detail::BodyRec& b);
  void WriteBack();
  void Interpolate(float alpha);

  // ---- contacts (physics_contacts.cpp)
  void ListTriggers();
  void SyncTriggers();
  void DetectTriggers();
  void DetectCollisions();
  void Dispatch();
  void DispatchEvent(const physics_detail::ContactEvent& e);

  Physics& self;
  Vec3 gravity;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<physics_detail::ColliderRec>> colliders;
  std::vector<physics_detail::WatchEntry> watched;  // colliders, in the same order
  std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies;
  uint32_t nextSeq = 1;
  bool dirty = false;
  int steps = 0;
  bool stepping = false;

  std::vector<physics_detail::ContactPair> triggerPairs, collisionPairs, scratch;
  std::vector<physics_detail::ContactEvent> events;
  std::vector<physics_detail::ColliderRec*> members;  // scratch for RebuildBody
  // Shapes of fixed mesh colliders built ahead (PrebuildShape), each taken
  // by its collider's first placement with the same description and scale.
  struct Prebuilt {
    Handle<Collider> collider;
    ColliderShape desc;
    Vec3 scale{0};
    physics_detail::BuiltShape shape;
  };
  std::vector<Prebuilt> prebuilt;
  bool TakePrebuilt(physics_detail::ColliderRec& rec, const ColliderShape& desc, Vec3 scale, bool convex);
  // Trigger records in registration order, listed again after placements change.
  std::vector<physics_detail::ColliderRec*> triggers;
  bool triggersListed = false;
  bool topUpPool = false;  // colliders were placed: the Bullet pool's spare stock is restored after the step
};

}  // namespace zw
