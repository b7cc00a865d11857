#pragma once
// Triangle meshes on the CPU side, and generators for the basic shapes.
//
// Conventions: shapes are centred on the origin; round shapes stand along +y.
// Triangles wind so that cross(b - a, c - a) points out of the surface.
// Texture coordinates run 0..1 with v = 0 at the bottom of the image.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace zw {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // one per position, unit length
  std::vector<Vec2> uvs;       // one per position
  std::vector<uint32_t> indices;  // three per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
  void Clear();
  // Axis-aligned bounds of the positions (both zero when there are none).
  void Bounds(Vec3& min, Vec3& max) const;
  // Adds another mesh transformed by a matrix (normals follow; a mirroring
  // matrix keeps the outward winding).
  void Append(const MeshData& other, const Mat4& transform);
};

// Generators. Segment counts are clamped to sensible ranges (3..256).
MeshData MakeBox(Vec3 size = {1, 1, 1});
MeshData MakeSphere(float radius = 0.5f, int segments = 24);
MeshData MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
// height is the full height, caps included (at least 2 * radius).
MeshData MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Base at -height/2, apex at +height/2.
MeshData MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// A plane in x/z facing +y, split into subdivisions x subdivisions cells.
MeshData MakePlane(Vec2 size = {1, 1}, int subdivisions = 1);
// A ring in the x/z plane: radius to the tube's centre, tubeRadius of the tube.
MeshData MakeTorus(float radius = 0.5f, float tubeRadius = 0.2f, int segments = 32, int tubeSegments = 16);

// Several meshes, each placed by its own matrix, as one mesh.
MeshData Merge(const std::vector<std::pair<MeshData, Mat4>>& parts);

}  // namespace zw
