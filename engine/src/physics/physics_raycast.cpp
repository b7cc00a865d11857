// Ray casts against the solid colliders (triggers are not in the world).
#include <cmath>

#include "engine/game_object.h"
#include "physics/physics_internal.h"

namespace zw {

using namespace physics_detail;

namespace {

// Keeps the nearest hit whose collider passes the layer mask. Returning m_closestHitFraction
// unchanged turns a hit down and lets Bullet go on looking up to the same distance.
struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t layerMask = kAllLayers;
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* obj = r.m_collisionObject;
    // A compound reports its child's index as the triangle index.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = RecordOf(obj, child);
    if (!rec || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    int layer = rec->collider->gameObject().layer();
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 3 passes when the mask has bit 8.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = obj;
    best = rec;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
};

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  hit = {};
  Physics* p = Current();
  return p && p->CastRay(ray, hit, maxDistance, layerMask);
}

bool Physics::CastRay(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  hit = {};
  float len2 = glm::dot(ray.direction, ray.direction);
  // Written as a negated comparison so that a NaN length is refused along with zero.
  if (!(len2 > 0) || !std::isfinite(len2)) return false;
  float length = std::isnan(maxDistance) ? 0 : std::min(maxDistance, kMaxRayLength);
  if (!(length > 0)) return false;
  // Takes in edits and moves made since the last step, so the ray meets colliders where they are
  // now; false leaves waiting forces for the step.
  impl_->Flush(false);

  Vec3 dir = ray.direction / std::sqrt(len2);
  btVector3 from = ToBt(ray.origin);
  btVector3 to = ToBt(ray.origin + dir * length);
  RayCallback cb;
  cb.layerMask = layerMask;
  impl_->world.rayTest(from, to, cb);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.rigidbody = cb.best->owner ? cb.best->owner->rb : nullptr;
  // The fraction runs over the shortened ray, not over maxDistance: 0.25 on a length of 40 is a
  // distance of 10.
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
  hit.point = ray.origin + dir * hit.distance;
  btScalar nl = cb.normal.length();
  // A zero normal has no direction to scale, so the reversed ray direction stands in.
  hit.normal = nl > 0 ? ToVec3(cb.normal / nl) : -dir;
  return true;
}

}  // namespace zw
