/*
 * Turns MeshData into vertex and index buffers and keeps them in a map keyed by the mesh's
 * address. Get uploads on a miss or when the entry is out of date, and stamps the entry with the
 * frame; Sweep later frees entries by that stamp or because their mesh has died. As an address can
 * be reused, each entry also holds a weak_ptr that tells whether its mesh still lives. Uploading
 * needs the GL context to be current.
 */
#include "render/gpu_mesh.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/mesh_filter.h"
#include "render/gl_context.h"
#include "render/vertex_layout.h"

namespace zw {
namespace {
// A custom mesh last used in frame 100 survives the sweep of frame 220 and goes in that of 221.
constexpr uint64_t kKeepFrames = 120;
}

MeshCache::~MeshCache() { ReleaseAll(); }

// Without a live context the names are just forgotten, as they went with it. The reset to zero
// makes a second call do nothing.
void MeshCache::Free(GpuMesh& gpu) {
  if (gl::CurrentContext() != 0) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  }
  gpu = GpuMesh{};
}

void MeshCache::ReleaseAll() {
  for (auto& [key, e] : entries_) Free(e.gpu);
  entries_.clear();
}

// Fills the buffers gpu already has, or makes them on first use, so a refresh keeps the same GL
// names. Each vertex takes 8 floats; 24 vertices make 768 bytes.
void MeshCache::Upload(const MeshData& mesh, GpuMesh& gpu) {
  ++uploads_;
  std::vector<float>& interleaved = scratch_;
  interleaved.clear();
  interleaved.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    // Normals and uvs may be shorter than positions: the missing ones become straight up and zero.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  if (!gpu.vao) glGenVertexArrays(1, &gpu.vao);
  if (!gpu.vbo) glGenBuffers(1, &gpu.vbo);
  if (!gpu.ibo) glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while the array is bound; unbinding
  // the array afterwards keeps later index buffers out of it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  SetFloatAttributes(8 * sizeof(float), {3, 3, 2});  // position, normal, uv
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  Vec3 lo, hi;
  mesh.Bounds(lo, hi);
  gpu.boundsCentre = (lo + hi) * 0.5f;
  // Half the box diagonal, so the sphere holds the whole box: a 2 x 2 x 2 box gives about 1.73.
  gpu.boundsRadius = glm::length(hi - lo) * 0.5f;
}

// With coarse set the filter must have a coarse mesh, as it is dereferenced unchecked. The pointer
// returned holds until Sweep or ReleaseAll drops the entry.
const GpuMesh* MeshCache::Get(MeshFilter& filter, uint64_t frame, bool coarse) {
  const MeshData& data = coarse ? *filter.coarseMesh() : filter.mesh();
  if (data.empty()) return nullptr;
  const bool custom = filter.hasCustomMesh();
  // Shared meshes count as version 0 and are not refreshed by version; only custom ones are.
  const uint64_t version = custom ? filter.meshVersion() : 0;
  auto it = entries_.find(&data);
  if (it != entries_.end()) {
    Entry& e = it->second;
    if (e.mesh.expired()) {
      // The address was reused by a new mesh: start over.
      e.mesh = coarse ? filter.coarseMesh() : filter.sharedMesh();
      e.custom = custom;
      e.version = version;
      Upload(data, e.gpu);
    } else if (custom && e.version != version) {
      e.version = version;
      Upload(data, e.gpu);
    }
    e.lastUsed = frame;
    return &e.gpu;
  }
  Entry e;
  e.mesh = coarse ? filter.coarseMesh() : filter.sharedMesh();
  e.custom = custom;
  e.version = version;
  e.lastUsed = frame;
  Upload(data, e.gpu);
  // Entry frees no GL names on destruction, so the copy in the map simply takes them over.
  auto [pos, inserted] = entries_.emplace(&data, e);
  return &pos->second.gpu;
}

void MeshCache::Sweep(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    // Custom meshes no longer drawn go after a while; shared built meshes
    // stay while they live (they are kept for their scene).
    if (e.mesh.expired() || (e.custom && frame > e.lastUsed + kKeepFrames)) {
      Free(e.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zw
