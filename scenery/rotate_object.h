#pragma once
// Spins its object about its own axes, axisSpeed degrees per second about
// each of x, y and z.
//
//   { "type": "RotateObject", "axisSpeed": [0, 30, 0] }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class RotateObject : public zw::Component {
 public:
  zw::Vec3 axisSpeed{0, 0, 0};

  void Update() override;

  static void Reflect(zw::FieldBuilder<RotateObject>& f) { f.Field("axisSpeed", &RotateObject::axisSpeed); }
};
