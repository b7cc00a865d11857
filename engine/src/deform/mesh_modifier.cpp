#include "engine/deform/mesh_modifier.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/mesh_filter.h"

namespace zw {

const std::vector<std::pair<std::string, DeformAxis>>& DeformAxisNames() {
  static const std::vector<std::pair<std::string, DeformAxis>> names = {
      {"x", DeformAxis::X}, {"y", DeformAxis::Y}, {"z", DeformAxis::Z}};
  return names;
}

namespace {

template <class F>
void ForEachModifier(const GameObject& o, F&& visit) {
  for (auto& c : o.components())
    if (auto* m = dynamic_cast<MeshModifier*>(c.get())) visit(*m);
}

// The first modifier that is on (leaving out one being switched off); it
// does the work for all of them.
MeshModifier* Lead(const GameObject& o, const MeshModifier* goingOff = nullptr) {
  MeshModifier* lead = nullptr;
  ForEachModifier(o, [&](MeshModifier& m) {
    if (!lead && &m != goingOff && m.isActiveAndEnabled()) lead = &m;
  });
  return lead;
}

// Moves the points of a mesh through one modifier. A normal follows from how
// the deformation moves two short steps across the surface at its point
// (central differences), so it stays at right angles to the deformed surface.
void DeformMesh(MeshModifier& m, MeshData& mesh, float step) {
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    if (i < mesh.normals.size()) {
      const Vec3 n = mesh.normals[i];
      const Vec3 helper = std::fabs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
      const Vec3 t1 = glm::normalize(glm::cross(n, helper));
      const Vec3 t2 = glm::cross(n, t1);
      const Vec3 a = m.Deform(p + step * t1) - m.Deform(p - step * t1);
      const Vec3 b = m.Deform(p + step * t2) - m.Deform(p - step * t2);
      const Vec3 moved = glm::cross(a, b);
      const float len = glm::length(moved);
      if (len > 0) mesh.normals[i] = moved / len;
    }
    mesh.positions[i] = m.Deform(p);
  }
}

}  // namespace

void MeshModifier::LateUpdate() {
  if (Lead(gameObject()) == this) Refresh();
}

void MeshModifier::Refresh() {
  MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter) return;
  bool changed = false;
  ForEachModifier(gameObject(), [&](MeshModifier& m) {
    const bool on = m.isActiveAndEnabled();
    if (on != m.appliedOn_ || (on && (!m.hasApplied_ || m.CurrentSettings() != m.applied_))) changed = true;
  });
  if (changed) Rebuild(*filter, nullptr);
}

void MeshModifier::Rebuild(MeshFilter& filter, const MeshModifier* goingOff) {
  std::shared_ptr<const MeshData> base;
  ForEachModifier(gameObject(), [&](MeshModifier& m) {
    if (!base) base = m.base_;
  });
  // A mesh of the filter's own is edited in place below, so the original is
  // kept as a copy; a described mesh is shared and never changes.
  if (!base) base = filter.hasCustomMesh() ? std::make_shared<const MeshData>(filter.mesh()) : filter.sharedMesh();
  bool anyOn = false;
  ForEachModifier(gameObject(), [&](MeshModifier& m) {
    m.base_ = base;
    m.appliedOn_ = &m != goingOff && m.isActiveAndEnabled();
    m.applied_ = m.CurrentSettings();
    m.hasApplied_ = true;
    anyOn = anyOn || m.appliedOn_;
  });
  ++rebuilds_;
  if (!anyOn) {
    filter.SetMesh(*base);
    return;
  }
  MeshData& out = filter.EditMesh();
  out.positions = base->positions;
  out.normals = base->normals;
  Vec3 lo, hi;
  base->Bounds(lo, hi);
  const float step = std::max(1e-3f * glm::length(hi - lo), 1e-5f);
  ForEachModifier(gameObject(), [&](MeshModifier& m) {
    if (!m.appliedOn_) return;
    m.Prepare(out);
    DeformMesh(m, out, step);
  });
}

void MeshModifier::OnDisable() {
  // Only a modifier switched off on a live object changes the shape; the
  // others still on rebuild it in their next LateUpdate.
  if (!gameObject().activeInHierarchy() || Lead(gameObject(), this)) return;
  if (MeshFilter* filter = gameObject().GetComponent<MeshFilter>(); filter && base_) Rebuild(*filter, this);
}

}  // namespace zw
