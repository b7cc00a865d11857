#pragma once
// GPU copies of MeshFilter meshes: uploaded once per mesh (meshes shared by
// several filters are uploaded once), refreshed when an edited mesh changes,
// and dropped once the mesh is gone (an edited mesh of one's own also some
// frames after nothing draws it any more).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace zw {

class MeshFilter;
struct MeshData;

struct GpuMesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  int indexCount = 0;
  Vec3 boundsCentre{0, 0, 0};  // local space
  float boundsRadius = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The GPU mesh of a filter (uploaded now if needed), or of its coarse
  // version (MeshFilter::coarseMesh); nullptr for an empty mesh.
  const GpuMesh* Get(MeshFilter& filter, uint64_t frame, bool coarse = false);
  // Drops meshes not drawn for a while or whose mesh is gone.
  void Sweep(uint64_t frame);
  void ReleaseAll();
  int size() const { return static_cast<int>(entries_.size()); }
  // Counts every upload, so pictures kept from before know a mesh changed.
  uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<const MeshData> mesh;
    uint64_t version = 0;
    bool custom = false;
    uint64_t lastUsed = 0;
    GpuMesh gpu;
  };
  void Upload(const MeshData& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);
  std::unordered_map<const MeshData*, Entry> entries_;
  std::vector<float> scratch_;  // reused for uploads
  uint64_t uploads_ = 0;
};

}  // namespace zw
