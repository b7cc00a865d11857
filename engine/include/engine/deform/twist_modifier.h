#pragma once
// TwistModifier: twists the mesh about an axis through the object's origin,
// by 0 degrees at the mesh's lowest point along the axis growing evenly to
// `angle` degrees at its highest.
//
//   { "type": "TwistModifier", "angle": 90, "axis": "y" }
#include "engine/deform/mesh_modifier.h"

namespace zw {

class TwistModifier : public MeshModifier {
 public:
  float angle = 0;  // degrees from one end to the other
  DeformAxis axis = DeformAxis::Y;

  void Prepare(const MeshData& input) override;
  Vec3 Deform(Vec3 p) const override;

  static void Reflect(FieldBuilder<TwistModifier>& f);

 protected:
  Settings CurrentSettings() const override;

 private:
  float low_ = 0, high_ = 0;  // extent of the input along the axis
};

}  // namespace zw
