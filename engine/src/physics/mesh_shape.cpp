/*
 * Turns a collider's mesh description into a Bullet shape, after checking that the mesh exists and
 * its indices are in range. The convex path collects the scaled points, thins them out if there
 * are many, and keeps a hull that owns its points. The other path fills flat vertex and index
 * arrays and lays a triangle tree over them. Those arrays are read in place by the triangle shape,
 * so they must live, unchanged, as long as it does.
 */
#include "physics/mesh_shape.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/mesh_data.h"

namespace zw::physics_detail {

namespace {
// Hulls of finer meshes are reduced to this many points.
constexpr int kMaxHullPoints = 64;
// Margins lie outside hulls and triangles; small ones keep contacts close to
// the surface.
constexpr btScalar kMaxMeshMargin = 0.01f;
}  // namespace

// The scale is multiplied into the points, so a new scale needs a new build.
void BuildMeshShape(const Collider& collider, const ColliderShape& desc, Vec3 scale, bool convex,
                    BuiltShape& out) {
  const MeshData* mesh = desc.mesh;
  const std::string where = "MeshCollider on '" + collider.gameObject().Path() + "'";
  if (!mesh || mesh->empty()) {
    log::Warning(where + ": no mesh (the object needs a MeshFilter with a mesh); it collides with nothing");
    return;
  }
  const size_t count = mesh->positions.size();
  // Bullet follows the indices without checking them. With 8 vertices, 7 is the last valid index
  // and 8 rejects the whole mesh.
  for (uint32_t i : mesh->indices) {
    if (i >= count) {
      log::Warning(where + ": the mesh has a vertex index out of range; it collides with nothing");
      return;
    }
  }

  if (convex) {
    btConvexHullShape full;
    // Passing false skips the bounds update for each point; recalcLocalAabb does it once after the
    // loop.
    for (const Vec3& p : mesh->positions) full.addPoint(ToBt(p * scale), false);
    full.setMargin(0);  // the reduction samples the surface margin included
    full.recalcLocalAabb();
    std::unique_ptr<btConvexHullShape> hull;
    // A mesh of exactly 64 points is copied as it is; from 65 on the reducer picks the points. The
    // new hull copies them, so full and reducer may go out of scope.
    if (count > static_cast<size_t>(kMaxHullPoints)) {
      btShapeHull reducer(&full);
      reducer.buildHull(0);
      hull = std::make_unique<btConvexHullShape>(&reducer.getVertexPointer()->getX(), reducer.numVertices(),
                                                 static_cast<int>(sizeof(btVector3)));
    } else {
      hull = std::make_unique<btConvexHullShape>(&full.getUnscaledPoints()->getX(), full.getNumPoints(),
                                                 static_cast<int>(sizeof(btVector3)));
    }
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    btScalar smallest = std::min(extent.x(), std::min(extent.y(), extent.z()));
    // The margin is a twentieth of the smallest extent within limits: 0.1 gives 0.005, 0.2 and
    // above give 0.01, 0.002 and below give 0.0001.
    hull->setMargin(std::clamp<btScalar>(smallest * 0.05f, 1e-4f, kMaxMeshMargin));
    out.shape = std::move(hull);
    return;
  }

  out.vertices.reserve(count * 3);
  for (const Vec3& p : mesh->positions) {
    Vec3 s = p * scale;
    out.vertices.insert(out.vertices.end(), {s.x, s.y, s.z});
  }
  out.indices.assign(mesh->indices.begin(), mesh->indices.end());
  out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(count), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  // The constructor builds its tree from the arrays at once, so they must be complete by now. The
  // flag selects compressed, quantized bounds.
  auto triangles = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
  triangles->setMargin(kMaxMeshMargin);
  out.shape = std::move(triangles);
}

}  // namespace zw::physics_detail
