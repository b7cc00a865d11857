#pragma once
// BendModifier: bends the mesh along an axis into an arc of `angle` degrees.
// The bend runs from lowerBound to upperBound along the axis, measured from
// the gizmo position; the part of the mesh beyond the bounds goes on straight
// along the arc's ends. It bends towards the next axis round (y bends towards
// +z, z towards +x, x towards +y); a negative angle bends the other way.
//
//   { "type": "BendModifier", "angle": 30, "axis": "y", "gizmoPosition": [0, 0, 0],
//     "lowerBound": 0, "upperBound": 1.2 }
#include "engine/deform/mesh_modifier.h"

namespace zw {

class BendModifier : public MeshModifier {
 public:
  float angle = 0;  // degrees over the bounded length
  DeformAxis axis = DeformAxis::Y;
  Vec3 gizmoPosition{0, 0, 0};  // object space; its axis part is where the bend starts
  float lowerBound = 0;
  float upperBound = 1;

  Vec3 Deform(Vec3 p) const override;

  static void Reflect(FieldBuilder<BendModifier>& f);

 protected:
  Settings CurrentSettings() const override;
};

}  // namespace zw
