#pragma once
// Rolls its object: adds speed degrees per second to the z angle of its
// local Euler angles.
//
//   { "type": "RotateScript", "speed": 90 }
#include "engine/component.h"
#include "engine/registry.h"

class RotateScript : public zw::Component {
 public:
  float speed = 1;  // degrees per second

  void Update() override;

  static void Reflect(zw::FieldBuilder<RotateScript>& f) { f.Field("speed", &RotateScript::speed); }
};
