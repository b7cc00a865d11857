#pragma once
// Mesh modifiers: components that deform the mesh of their object's
// MeshFilter. Several modifiers on one object apply in the order they sit on
// the object, each to the result of the ones before, starting from the mesh
// the filter had when the first modifier ran. The mesh is rebuilt in
// LateUpdate only when a modifier's settings, or which modifiers are enabled,
// changed; normals are carried through each deformation, so lighting follows
// the new shape. Disabling every modifier puts the original mesh back.
#include <array>
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh_data.h"
#include "engine/registry.h"

namespace zw {

enum class DeformAxis { X = 0, Y = 1, Z = 2 };
const std::vector<std::pair<std::string, DeformAxis>>& DeformAxisNames();

class MeshModifier : public Component {
 public:
  // How many times this object's mesh was rebuilt by its modifiers.
  int rebuildCount() const { return rebuilds_; }

  // Called with the mesh as it arrives at this modifier, before Deform runs
  // on its points (for example to measure its extent).
  virtual void Prepare(const MeshData& input) {}
  // Moves one point of the mesh (object space).
  virtual Vec3 Deform(Vec3 p) const = 0;

  // Rebuilds the mesh now if anything changed (LateUpdate does this).
  void Refresh();

  void LateUpdate() override;
  void OnDisable() override;

 protected:
  using Settings = std::array<float, 8>;
  virtual Settings CurrentSettings() const = 0;

 private:
  void Rebuild(class MeshFilter& filter, const MeshModifier* goingOff);
  std::shared_ptr<const MeshData> base_;  // the mesh before any modifier
  Settings applied_{};
  bool appliedOn_ = false;
  bool hasApplied_ = false;
  int rebuilds_ = 0;
};

}  // namespace zw
