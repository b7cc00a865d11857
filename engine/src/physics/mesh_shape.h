#pragma once
// Bullet shapes from triangle meshes.
#include "physics/physics_internal.h"

namespace zw::physics_detail {

// A triangle mesh (static) or the mesh's convex hull (convex), scaled. Leaves
// out.shape empty, with a warning, when the collider has no usable mesh.
void BuildMeshShape(const Collider& collider, const ColliderShape& desc, Vec3 scale, bool convex,
                    BuiltShape& out);

}  // namespace zw::physics_detail
