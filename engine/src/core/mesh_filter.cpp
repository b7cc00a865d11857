/*
 * Turns a filter's shape fields or parts into a mesh, sharing one built mesh among filters with
 * equal descriptions. The mesh getters call EnsureBuilt, which compares the fields with those of
 * the last build and, on a change, asks FindOrMake for a mesh by its text key. The cache holds
 * weak pointers, while a separate list holds strong ones to keep meshes alive after their last
 * filter goes. SetMesh and EditMesh switch a filter to data of its own, and while custom_ is set
 * the shape fields are ignored.
 */
#include "engine/mesh_filter.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace zw {
namespace {

// Built meshes shared by every filter with the same description.
std::unordered_map<std::string, std::weak_ptr<const MeshData>>& SharedMeshes() {
  static std::unordered_map<std::string, std::weak_ptr<const MeshData>> cache;
  return cache;
}

// Built meshes stay until the scene that built them is replaced, so an item
// spawned again after its last copy went finds its mesh (and its GPU copy)
// still there.
std::vector<std::shared_ptr<const MeshData>>& KeptMeshes() {
  static std::vector<std::shared_ptr<const MeshData>> kept;
  return kept;
}
constexpr size_t kMaxKeptMeshes = 512;

void DropMeshesOnlyKept() {
  // A count of 1 means that this list is the sole owner; the cache's weak pointers do not count.
  std::erase_if(KeptMeshes(), [](const std::shared_ptr<const MeshData>& m) { return m.use_count() == 1; });
}

void AppendKey(std::string& key, const MeshShapeDef& d) {
  char buf[160];
  // Size 1, 2, 3, radius 0.5, height 2, tube radius 0.1 and 16 segments give
  // ':1,2,3:0.5:2:0.1:16;' after the shape number. %g keeps six significant digits, so values
  // equal to that precision share a mesh.
  std::snprintf(buf, sizeof buf, "%d:%g,%g,%g:%g:%g:%g:%d;", static_cast<int>(d.shape), d.size.x, d.size.y,
                d.size.z, d.radius, d.height, d.tubeRadius, d.segments);
  key += buf;
}

void AppendKey(std::string& key, const MeshPart& p) {
  AppendKey(key, static_cast<const MeshShapeDef&>(p));
  char buf[200];
  std::snprintf(buf, sizeof buf, "@%g,%g,%g/%g,%g,%g,%g/%g,%g,%g;", p.position.x, p.position.y, p.position.z,
                p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z, p.scale.x, p.scale.y, p.scale.z);
  key += buf;
}

}  // namespace

const std::vector<std::pair<std::string, MeshShape>>& MeshShapeNames() {
  static const std::vector<std::pair<std::string, MeshShape>> names = {
      {"box", MeshShape::Box},   {"sphere", MeshShape::Sphere}, {"cylinder", MeshShape::Cylinder},
      {"capsule", MeshShape::Capsule}, {"cone", MeshShape::Cone}, {"plane", MeshShape::Plane},
      {"torus", MeshShape::Torus}};
  return names;
}

MeshData MakeShape(const MeshShapeDef& d) {
  switch (d.shape) {
    case MeshShape::Box: return MakeBox(d.size);
    case MeshShape::Sphere: return MakeSphere(d.radius, d.segments);
    case MeshShape::Cylinder: return MakeCylinder(d.radius, d.height, d.segments);
    case MeshShape::Capsule: return MakeCapsule(d.radius, d.height, d.segments);
    case MeshShape::Cone: return MakeCone(d.radius, d.height, d.segments);
    case MeshShape::Plane: return MakePlane({d.size.x, d.size.z}, 1);
    // The tube gets half the segments, 24 giving 12, and at least 3.
    case MeshShape::Torus: return MakeTorus(d.radius, d.tubeRadius, d.segments, std::max(3, d.segments / 2));
  }
  return {};
}

Mat4 MeshPart::LocalMatrix() const {
  // Applied from the right: scale, then rotation, then position.
  return glm::translate(Mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), scale);
}

void MeshFilter::ReleaseUnusedMeshes() { DropMeshesOnlyKept(); }

MeshShapeDef MeshFilter::shapeDef() const {
  MeshShapeDef d;
  d.shape = shape;
  d.size = size;
  d.radius = radius;
  d.height = height;
  d.tubeRadius = tubeRadius;
  d.segments = segments;
  return d;
}

namespace {

// Round shapes drawn small take half their segments (never fewer than this).
constexpr int kMinCoarseSegments = 6;

bool IsRound(MeshShape s) { return s != MeshShape::Box && s != MeshShape::Plane; }

MeshShapeDef Coarse(MeshShapeDef d) {
  // 24 segments become 12 and 8 become 6; the inner min leaves a count already below 6 as it is,
  // so 5 stays 5.
  if (IsRound(d.shape)) d.segments = std::max(std::min(d.segments, kMinCoarseSegments), d.segments / 2);
  return d;
}

// The shared mesh of a description, built when no filter holds it yet.
std::shared_ptr<const MeshData> FindOrMake(const MeshShapeDef& def, const std::vector<MeshPart>& parts) {
  // The key is built in a kept buffer: a filter whose description changes
  // back and forth (an animated size) finds its meshes without allocating.
  thread_local std::string key;
  key.clear();
  if (parts.empty()) {
    AppendKey(key, def);
  } else {
    for (const MeshPart& p : parts) AppendKey(key, p);
  }
  auto& cache = SharedMeshes();
  auto it = cache.find(key);
  // An entry whose mesh has been freed locks to null and counts as missing; the entry is then
  // overwritten below.
  std::shared_ptr<const MeshData> found = it != cache.end() ? it->second.lock() : nullptr;
  if (found) return found;
  std::shared_ptr<MeshData> made = std::make_shared<MeshData>();
  if (parts.empty()) {
    *made = MakeShape(def);
  } else {
    for (const MeshPart& p : parts) made->Append(MakeShape(p), p.LocalMatrix());
  }
  cache[key] = made;
  // The limit is soft: meshes still in use stay, so the list can grow past it.
  if (KeptMeshes().size() >= kMaxKeptMeshes) DropMeshesOnlyKept();
  KeptMeshes().push_back(made);
  if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  return made;
}

}  // namespace

void MeshFilter::EnsureBuilt() {
  if (custom_) return;
  const MeshShapeDef def = shapeDef();
  if (built_ && def == builtShape_ && parts == builtParts_) return;
  mesh_ = FindOrMake(def, parts);
  // The coarse mesh belongs to the old description; coarseMesh makes the new one on demand.
  coarse_.reset();
  builtShape_ = def;
  builtParts_ = parts;
  built_ = true;
  ++version_;
}

std::shared_ptr<const MeshData> MeshFilter::coarseMesh() {
  EnsureBuilt();
  if (custom_) return mesh_;
  if (!coarse_) {
    // Parts take the place of the shape when there are any.
    const MeshShapeDef def = Coarse(builtShape_);
    // With parts the shape itself is not built, so only a reduced part may set this.
    bool fewer = builtParts_.empty() && !(def == builtShape_);
    thread_local std::vector<MeshPart> coarseParts;
    coarseParts = builtParts_;
    for (MeshPart& p : coarseParts) {
      const MeshShapeDef c = Coarse(p);
      fewer = fewer || !(c == static_cast<const MeshShapeDef&>(p));
      static_cast<MeshShapeDef&>(p) = c;
    }
    // Where nothing would be reduced, as for a lone box, the full mesh serves and no second one is
    // built.
    coarse_ = fewer ? FindOrMake(def, coarseParts) : mesh_;
  }
  return coarse_;
}

const MeshData& MeshFilter::mesh() {
  EnsureBuilt();
  return *mesh_;
}

std::shared_ptr<const MeshData> MeshFilter::sharedMesh() {
  EnsureBuilt();
  return mesh_;
}

uint64_t MeshFilter::meshVersion() {
  EnsureBuilt();
  return version_;
}

void MeshFilter::SetMesh(MeshData data) {
  own_ = std::make_shared<MeshData>(std::move(data));
  // own_ is the writable handle and mesh_ the read-only one to the same data. coarse_ needs no
  // reset, since coarseMesh returns mesh_ for a custom mesh.
  mesh_ = own_;
  custom_ = true;
  ++version_;
}

MeshData& MeshFilter::EditMesh() {
  if (!custom_) {
    EnsureBuilt();
    // A copy, because the shared mesh may be in use by other filters. Later calls edit the same
    // copy.
    own_ = std::make_shared<MeshData>(*mesh_);
    mesh_ = own_;
    custom_ = true;
  }
  // Raised before the caller writes, so one who keeps the reference must call again for a later
  // edit to show in the version.
  ++version_;
  return *own_;
}

void MeshFilter::Reflect(FieldBuilder<MeshFilter>& f) {
  f.Enum("shape", &MeshFilter::shape, MeshShapeNames())
      .Field("size", &MeshFilter::size)
      .Field("radius", &MeshFilter::radius)
      .Field("height", &MeshFilter::height)
      .Field("tubeRadius", &MeshFilter::tubeRadius)
      .Field("segments", &MeshFilter::segments)
      .Field("parts", &MeshFilter::parts);
}

// Reads one part strictly: an unknown key, an unknown shape or a value that fails to read stops
// with an error naming it, and v may then be partly filled.
bool FieldTraits<MeshPart>::Read(const Json& j, MeshPart& v, FieldContext& c) {
  if (!j.is_object()) {
    c.error = "expected an object with a shape";
    return false;
  }
  // Starts from the defaults, so keys left out do not keep values from an earlier read.
  v = MeshPart{};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& val = it.value();
    bool ok = true;
    if (k == "shape") {
      if (!val.is_string()) {
        c.error = "shape: expected a string";
        return false;
      }
      bool known = false;
      for (auto& [name, s] : MeshShapeNames())
        if (name == val.get<std::string>()) { v.shape = s; known = true; }
      if (!known) {
        c.error = "shape: unknown value '" + val.get<std::string>() + "'";
        return false;
      }
    } else if (k == "size") {
      ok = FieldTraits<Vec3>::Read(val, v.size, c);
    } else if (k == "radius") {
      ok = FieldTraits<float>::Read(val, v.radius, c);
    } else if (k == "height") {
      ok = FieldTraits<float>::Read(val, v.height, c);
    } else if (k == "tubeRadius") {
      ok = FieldTraits<float>::Read(val, v.tubeRadius, c);
    } else if (k == "segments") {
      ok = FieldTraits<int>::Read(val, v.segments, c);
    } else if (k == "position") {
      ok = FieldTraits<Vec3>::Read(val, v.position, c);
    } else if (k == "rotation") {
      ok = FieldTraits<Quat>::Read(val, v.rotation, c);
    } else if (k == "scale") {
      ok = FieldTraits<Vec3>::Read(val, v.scale, c);
    } else {
      c.error = "unknown key '" + k + "'";
      return false;
    }
    if (!ok) {
      c.error = k + ": " + c.error;
      return false;
    }
  }
  return true;
}

ZW_REGISTER_COMPONENT(MeshFilter);

}  // namespace zw
