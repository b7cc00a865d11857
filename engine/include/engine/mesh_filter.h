#pragma once
// MeshFilter: the mesh of a scene object, described by a basic shape (or by
// several placed shapes) so that scene files stay editable by hand:
//
//   { "type": "MeshFilter", "shape": "sphere", "radius": 0.5, "segments": 24 }
//   { "type": "MeshFilter", "parts": [
//       { "shape": "box", "size": [2, 0.1, 2], "position": [0, -0.5, 0] },
//       { "shape": "box", "size": [0.1, 1, 2], "position": [-1, 0, 0], "rotation": [0, 0, 0] } ] }
//
// Which fields a shape reads: box: size; sphere: radius; cylinder, cone,
// capsule: radius, height; plane: size.x by size.z; torus: radius, tubeRadius.
// segments sets the smoothness of round shapes.
// When parts is not empty the mesh is their union and shape is not used.
// Meshes are built when first asked for and shared between filters with the
// same description.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/mesh_data.h"
#include "engine/registry.h"

namespace zw {

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Cone, Plane, Torus };

// Scene-file names of the shapes ("box", "sphere", ...).
const std::vector<std::pair<std::string, MeshShape>>& MeshShapeNames();

struct MeshShapeDef {
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 1.0f;
  float tubeRadius = 0.2f;
  int segments = 24;
  bool operator==(const MeshShapeDef&) const = default;
};
MeshData MakeShape(const MeshShapeDef& def);

// One placed shape of a merged mesh.
struct MeshPart : MeshShapeDef {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  bool operator==(const MeshPart&) const = default;
  Mat4 LocalMatrix() const;
};

class MeshFilter : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 1.0f;
  float tubeRadius = 0.2f;
  int segments = 24;
  std::vector<MeshPart> parts;

  // The mesh in the object's local space. Rebuilt when the description
  // fields changed since the last call.
  const MeshData& mesh();
  std::shared_ptr<const MeshData> sharedMesh();
  // The same mesh with half the segments in its round shapes, for drawing it
  // small on screen (the mesh itself when nothing in it is round, or for a
  // mesh of one's own).
  std::shared_ptr<const MeshData> coarseMesh();
  // Changes with every rebuild or edit, so GPU copies know when to refresh.
  uint64_t meshVersion();

  // Replaces the description by a mesh of one's own.
  void SetMesh(MeshData data);
  // Writable access to a mesh of one's own (copied on first use); call again
  // after each change so the version moves on.
  MeshData& EditMesh();
  bool hasCustomMesh() const { return custom_; }

  MeshShapeDef shapeDef() const;

  // Built meshes are kept while their scene lives (an object spawned again
  // finds its mesh built); the world calls this once a replaced scene is
  // gone, to let go of the meshes no filter uses any more.
  static void ReleaseUnusedMeshes();

  static void Reflect(FieldBuilder<MeshFilter>& f);

  void Preload() override { EnsureBuilt(); }

 private:
  void EnsureBuilt();

  std::shared_ptr<const MeshData> mesh_;
  std::shared_ptr<MeshData> own_;  // set for a custom mesh
  std::shared_ptr<const MeshData> coarse_;  // built on first use
  MeshShapeDef builtShape_;
  std::vector<MeshPart> builtParts_;
  bool built_ = false;
  bool custom_ = false;
  uint64_t version_ = 0;
};

// Scene-file form of a part: an object with the MeshFilter's shape keys plus
// position, rotation (Euler degrees) and scale.
template <>
struct FieldTraits<MeshPart> {
  static constexpr const char* kind = "mesh part";
  static bool Read(const Json& j, MeshPart& v, FieldContext& c);
  static void Copy(MeshPart& d, const MeshPart& s, const CloneMap&) { d = s; }
};

}  // namespace zw
